<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ru">
<context>
    <name>keldan</name>
    <message>
        <source>ПИ-регулятор</source>
        <translation>PI regulator</translation>
    </message>
    <message>
        <source>П-регулятор</source>
        <translation>P regulator</translation>
    </message>
    <message>
        <source>пок-ль колебательности</source>
        <translation>oscillation index</translation>
    </message>
    <message>
        <source>модульный оптимум</source>
        <translation>modulus optimum</translation>
    </message>
    <message>
        <source>симметричный оптимум</source>
        <translation>symmetric optimum</translation>
    </message>
    <message>
        <source>Релейный регулятор</source>
        <translation>Relay regulator</translation>
    </message>
    <message>
        <source>У Вас нет контура тока (Кт = 0).</source>
        <translation>You have no current loop (Kt = 0).</translation>
    </message>
    <message>
        <source>У Вас П-регулятор в контуре тока</source>
        <translation>You have a P regulator in the current loop</translation>
    </message>
    <message>
        <source>У Вас ПИ-регулятор в контуре тока.</source>
        <translation>You have a PI regulator in the current loop.</translation>
    </message>
    <message>
        <source>У Вас релейный регулятор в контуре тока.</source>
        <translation>You have a relay regulator in the current loop.</translation>
    </message>
    <message>
        <source>У Вас нет ограничения тока.</source>
        <translation>You have no current limiting.</translation>
    </message>
    <message>
        <source>Ограничение тока =  %7.7f A.</source>
        <translation>Current limit =  %7.7f A.</translation>
    </message>
    <message>
        <source>У Вас П-регулятор в контуре скорости.</source>
        <translation>You have a P regulator in the speed loop.</translation>
    </message>
    <message>
        <source>У Вас ПИ-регулятор в контуре скорости.</source>
        <translation>You have a PI regulator in the speed loop.</translation>
    </message>
    <message>
        <source>Контур скорости настроен на модульный оптимум (Мск = 1).</source>
        <translation>The speed loop is tuned to the modulus optimum (Msk = 1).</translation>
    </message>
    <message>
        <source>Контур скорости настроен на показатель колебательности (Мск = %f).</source>
        <translation>The speed loop is tuned to the oscillation index (Msk = %f).</translation>
    </message>
    <message>
        <source>Контур скорости настроен на </source>
        <translation>The speed loop is tuned to </translation>
    </message>
    <message>
        <source>показатель колебательности (Мск = %7.7f).</source>
        <translation>the oscillation index (Msk = %7.7f).</translation>
    </message>
    <message>
        <source>модульный оптимум (Мск = 1).</source>
        <translation>the modulus optimum (Msk = 1).</translation>
    </message>
    <message>
        <source>симметричный оптимум (Мск = 2).</source>
        <translation>the symmetric optimum (Msk = 2).</translation>
    </message>
    <message>
        <source>У Вас нет контура положения.</source>
        <translation>You have no position loop.</translation>
    </message>
    <message>
        <source>Величина заданной скорости Upc = %7.7f рад/с.</source>
        <translation>Speed reference Upc = %7.7f rad/s.</translation>
    </message>
    <message>
        <source>У Вас ПИ-регулятор в контуре положения.</source>
        <translation>You have a PI regulator in the position loop.</translation>
    </message>
    <message>
        <source>У Вас П-регулятор в контуре положения.</source>
        <translation>You have a P regulator in the position loop.</translation>
    </message>
    <message>
        <source>У Вас нет ограничения скорости</source>
        <translation>You have no speed limiting</translation>
    </message>
    <message>
        <source>Ограничение скорости</source>
        <translation>Speed limit</translation>
    </message>
    <message>
        <source>Передаточное отношение редуктора Iред = %7.7f.</source>
        <translation>Gear ratio Ired = %7.7f.</translation>
    </message>
    <message>
        <source>Величина заданного положения Upп = %7.7f.</source>
        <translation>Position reference Upp = %7.7f.</translation>
    </message>
    <message>
        <source>Нагрузка - абсолютно жесткая.</source>
        <translation>The load is perfectly rigid.</translation>
    </message>
    <message>
        <source>Нагрузка - упругая.</source>
        <translation>The load is elastic.</translation>
    </message>
    <message>
        <source>Коэффициент жесткости упругой нагрузки = %7.7f Нм/рад.</source>
        <translation>Stiffness of the elastic load = %7.7f N*m/rad.</translation>
    </message>
    <message>
        <source>Коэффициент потерь в механической передаче = %7.7f Нмс/рад.</source>
        <translation>Loss coefficient of the mechanical transmission = %7.7f N*m*s/rad.</translation>
    </message>
    <message>
        <source>Внешний момент отключен.</source>
        <translation>The external torque is off.</translation>
    </message>
    <message>
        <source>Величина внешнего момента Мв = %7.7f Нм.</source>
        <translation>External torque Mv = %7.7f N*m.</translation>
    </message>
    <message>
        <source>Внимание</source>
        <translation>Attention</translation>
    </message>
    <message>
        <source>Информация</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Рассчитывать настройку ?</source>
        <translation>Calculate the tuning?</translation>
    </message>
    <message>
        <source>Приведенный момент инерции Jp = %7.7f кг*м^2<byte value="xd"/>
</source>
        <translation>Total moment of inertia J = %7.7f kg*m^2<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Электромеханическая постоянная времени Tm = %7.7f c</source>
        <translation>Electromechanical time constant Tm = %7.7f s</translation>
    </message>
    <message>
        <source>Нет контура тока.<byte value="xd"/>
</source>
        <translation>No current loop.<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>П-регулятор скорости (РС).<byte value="xd"/>
</source>
        <translation>P speed regulator (SR).<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Коэффициент усиления РС Kpc = %7.7f.</source>
        <translation>SR gain Kpc = %7.7f.</translation>
    </message>
    <message>
        <source>ПИ-регулятор скорости (РС).<byte value="xd"/>
</source>
        <translation>PI speed regulator (SR).<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Коэффициент усиления РС Kpc = %7.7f.<byte value="xd"/>
</source>
        <translation>SR gain Kpc = %7.7f.<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Постоянная времени РС Tc = %7.7f с.</source>
        <translation>SR time constant Tc = %7.7f s.</translation>
    </message>
    <message>
        <source>Релейный регулятор тока.<byte value="xd"/>
</source>
        <translation>Relay current regulator.<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Нет смысла говорить о коэффициенте<byte value="xd"/>
</source>
        <translation>There is no point in speaking of a gain<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>усиления и постоянной времени PT.<byte value="xd"/>
</source>
        <translation>or a time constant of the CR.<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>П-регулятор тока (РТ).<byte value="xd"/>
</source>
        <translation>P current regulator (CR).<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Коэффициент усиления РТ Kрт = %7.7f.<byte value="xd"/>
</source>
        <translation>CR gain Kpt = %7.7f.<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>ПИ-регулятор тока (РТ).<byte value="xd"/>
</source>
        <translation>PI current regulator (CR).<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Постоянная времени РТ Tт = %7.7f с.<byte value="xd"/>
</source>
        <translation>CR time constant Tt = %7.7f s.<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Постоянная времени РС Tc = %7.7f с.<byte value="xd"/>
</source>
        <translation>SR time constant Tc = %7.7f s.<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>У Вас будет П-регулятор в контуре положения.<byte value="xd"/>
</source>
        <translation>You will have a P regulator in the position loop.<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Коэффициент усиления регулятора положения Kрп = %7.7f<byte value="xd"/>
</source>
        <translation>Position regulator gain Kpp = %7.7f<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Частота среза скоростного контура = %7.7f рад/с.
<byte value="xd"/></source>
        <translation>Crossover frequency of the speed loop = %7.7f rad/s.
<byte value="xd"/></translation>
    </message>
    <message>
        <source>Частота колебаний упругой нагрузки = %7.7f рад/с.
<byte value="xd"/></source>
        <translation>Oscillation frequency of the elastic load = %7.7f rad/s.
<byte value="xd"/></translation>
    </message>
    <message>
        <source>Величина добротности д.б. не более 1/3 от величины
<byte value="xd"/></source>
        <translation>The quality factor must be at most 1/3 of the
<byte value="xd"/></translation>
    </message>
    <message>
        <source>частоты среза скоростного контура т.е. %7.7f рад/с.
<byte value="xd"/></source>
        <translation>speed loop crossover frequency, i.e. %7.7f rad/s,
<byte value="xd"/></translation>
    </message>
    <message>
        <source>А также не более 1/2 от величины частоты колебаний<byte value="xd"/>
</source>
        <translation>and at most 1/2 of the oscillation frequency<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>упругой нагрузки, т.е не более %7.7f рад/с<byte value="xd"/>
</source>
        <translation>of the elastic load, i.e. at most %7.7f rad/s,<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>для исключения взаимовлияния контуров.<byte value="xd"/>
</source>
        <translation>so that the loops do not interact.<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Добротность = %7.7f.<byte value="xd"/>
</source>
        <translation>Quality factor = %7.7f.<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Вас спасет только ПИ-регулятор в контуре положения,<byte value="xd"/>
</source>
        <translation>Only a PI regulator in the position loop will do,<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>но для расчета нужны дополнительные данные.</source>
        <translation>but its calculation needs additional data.</translation>
    </message>
    <message>
        <source>Показатель колебательности = %7.7f.<byte value="xd"/>
</source>
        <translation>Oscillation index = %7.7f.<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>У Вас будет ПИ-регулятор в контуре положения.<byte value="xd"/>
</source>
        <translation>You will have a PI regulator in the position loop.<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Коэффициент усиления регулятора положения Kpп = %7.7f.<byte value="xd"/>
</source>
        <translation>Position regulator gain Kpp = %7.7f.<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Постоянная времени регулятора положения Tп = %7.7f с.<byte value="xd"/>
</source>
        <translation>Position regulator time constant Tp = %7.7f s.<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Для устойчивости и стабильности работы системы<byte value="xd"/>
</source>
        <translation>For a stable and steady operation of the system<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>диапазон величины показателя колебательности ]1..1.3].<byte value="xd"/>
</source>
        <translation>the oscillation index must lie in ]1..1.3].<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Увеличьте частоту среза или рассчитайте<byte value="xd"/>
</source>
        <translation>Raise the crossover frequency or design<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>систему по показателю колебательности.<byte value="xd"/>
</source>
        <translation>the system by the oscillation index.<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Частота среза  контура положения = %7.7f рад/с.
<byte value="xd"/></source>
        <translation>Crossover frequency of the position loop = %7.7f rad/s.
<byte value="xd"/></translation>
    </message>
    <message>
        <source>У Вас  ПИ-регулятор в контуре положения.<byte value="xd"/>
</source>
        <translation>You have a PI regulator in the position loop.<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Uрс</source>
        <translation>Usr</translation>
    </message>
    <message>
        <source>Upт</source>
        <translation>Ucr</translation>
    </message>
    <message>
        <source>Uя</source>
        <translation>Ua</translation>
    </message>
    <message>
        <source>Iя</source>
        <translation>Ia</translation>
    </message>
    <message>
        <source>Ск.</source>
        <translation>Sp.</translation>
    </message>
    <message>
        <source>Уг.</source>
        <translation>Ang.</translation>
    </message>
    <message>
        <source>Ск.н.</source>
        <translation>Sp.l.</translation>
    </message>
    <message>
        <source>Уг.н.</source>
        <translation>Ang.l.</translation>
    </message>
    <message>
        <source>Напряжение на входе рег-ра ск-ти</source>
        <translation>Speed regulator input voltage</translation>
    </message>
    <message>
        <source>Напряжение на входе рег-ра тока</source>
        <translation>Current regulator input voltage</translation>
    </message>
    <message>
        <source>Напряжение якоря двигателя</source>
        <translation>Motor armature voltage</translation>
    </message>
    <message>
        <source>Ток в якоре двигателя</source>
        <translation>Motor armature current</translation>
    </message>
    <message>
        <source>Скорость вала двигателя</source>
        <translation>Motor shaft speed</translation>
    </message>
    <message>
        <source>Угол поворота вала двигателя</source>
        <translation>Motor shaft angle</translation>
    </message>
    <message>
        <source>Скорость упругой нагрузки</source>
        <translation>Elastic load speed</translation>
    </message>
    <message>
        <source>Угол поворота упругой нагрузки</source>
        <translation>Elastic load angle</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>Программный комплекс &apos;Келдан&apos;</source>
        <translation>Software package &apos;KELDAN&apos;</translation>
    </message>
    <message>
        <source>Теперь вы можете подстроить регуляторы или проинтегрировать систему.</source>
        <translation>Now you can adjust the regulators or integrate the system.</translation>
    </message>
    <message>
        <source>Система проинтегрирована.</source>
        <translation>The system has been integrated.</translation>
    </message>
    <message>
        <source>Результаты сохранены в файле &apos;Keldan.res&apos;.</source>
        <translation>The results have been saved in the file &apos;Keldan.res&apos;.</translation>
    </message>
    <message>
        <source>Величина %s равна нулю или не является числом.<byte value="xd"/>
</source>
        <translation>The value %s is zero or not a number.<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Расчет настройки невозможен.</source>
        <translation>The tuning cannot be calculated.</translation>
    </message>
    <message>
        <source>Интегрирование невозможно.</source>
        <translation>The integration is not possible.</translation>
    </message>
    <message>
        <source>Шаг интегрирования (%s) не является положительным числом.<byte value="xd"/>
</source>
        <translation>The integration step (%s) is not a positive number.<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Время интегрирования не является конечным числом.<byte value="xd"/>
</source>
        <translation>The integration time is not a finite number.<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Шаг интегрирования слишком мал для времени интегрирования: время перестает расти.<byte value="xd"/>
</source>
        <translation>The integration step is too small for the integration time: the time stops growing.<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Число шагов интегрирования больше %ld.<byte value="xd"/>
</source>
        <translation>The number of integration steps exceeds %ld.<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Интегрирование расходится: к моменту %.6g с переменные системы перестали быть конечными числами.<byte value="xd"/>
Нужен меньший шаг интегрирования (больший параметр интегрирования).<byte value="xd"/>
Таблица результатов не изменена.</source>
        <translation>The integration diverges: by %.6g s the variables of the system are no longer finite numbers.<byte value="xd"/>
A smaller integration step (a larger integration parameter) is needed.<byte value="xd"/>
The results table is unchanged.</translation>
    </message>
    <message>
        <source>Величина %s не является конечным числом.<byte value="xd"/>
</source>
        <translation>The value %s is not a finite number.<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Не удается открыть файл результатов &apos;%s&apos;:<byte value="xd"/>
%s.<byte value="xd"/>
Результаты не сохранены.</source>
        <translation>Cannot open the results file &apos;%s&apos;:<byte value="xd"/>
%s.<byte value="xd"/>
The results have not been saved.</translation>
    </message>
    <message>
        <source>Не удается записать результаты в файл &apos;%s&apos;:<byte value="xd"/>
%s.<byte value="xd"/>
Результаты не сохранены, файл остался прежним.</source>
        <translation>Cannot write the results to the file &apos;%s&apos;:<byte value="xd"/>
%s.<byte value="xd"/>
The results have not been saved; the file is as it was.</translation>
    </message>
    <message>
        <source>Не удается записать результаты в файл &apos;%s&apos;:<byte value="xd"/>
%s.<byte value="xd"/>
В конце файла мог остаться неполный раздел.</source>
        <translation>Cannot write the results to the file &apos;%s&apos;:<byte value="xd"/>
%s.<byte value="xd"/>
An incomplete section may be left at the end of the file.</translation>
    </message>
    <message>
        <source>Ошибка при закрытии файла результатов &apos;%s&apos;:<byte value="xd"/>
%s.<byte value="xd"/>
Результаты могли сохраниться не полностью.</source>
        <translation>Error while closing the results file &apos;%s&apos;:<byte value="xd"/>
%s.<byte value="xd"/>
The results may not have been saved completely.</translation>
    </message>
    <message>
        <source>В конце файла результатов &apos;%s&apos; остался неполный раздел прерванного сохранения (%lld байт).<byte value="xd"/>
Он удален; разделы перед ним сохранены.</source>
        <translation>The results file &apos;%s&apos; ended in an incomplete section of an interrupted save (%lld bytes).<byte value="xd"/>
It has been removed; the sections before it are kept.</translation>
    </message>
    <message>
        <source>Результаты не сохранены.</source>
        <translation>The results have not been saved.</translation>
    </message>
    <message>
        <source>Поле &apos;%s&apos;: текст &apos;%s&apos; не принят: %s.<byte value="xd"/>
Введите одно число в десятичной записи, с точкой или запятой: например, 2.53 или 2,53.</source>
        <translation>Field &apos;%s&apos;: the text &apos;%s&apos; is not accepted: %s.<byte value="xd"/>
Enter one number in decimal notation, with a point or a comma: for example, 2.53 or 2,53.</translation>
    </message>
    <message>
        <source>в поле нет числа</source>
        <translation>the field holds no number</translation>
    </message>
    <message>
        <source>это не число</source>
        <translation>it is not a number</translation>
    </message>
    <message>
        <source>после числа стоят другие знаки</source>
        <translation>other characters follow the number</translation>
    </message>
    <message>
        <source>шестнадцатеричная запись не принимается</source>
        <translation>hexadecimal notation is not accepted</translation>
    </message>
    <message>
        <source>это не конечное число</source>
        <translation>it is not a finite number</translation>
    </message>
    <message>
        <source>число по модулю больше наибольшего допустимого (3.4e+38)</source>
        <translation>the magnitude exceeds the largest allowed (3.4e+38)</translation>
    </message>
    <message>
        <source>число не равно нулю, но по модулю меньше наименьшего допустимого (1.4e-45) и стало бы нулем</source>
        <translation>the number is not zero, but its magnitude is below the smallest allowed (1.4e-45) and would become zero</translation>
    </message>
    <message>
        <source>Величина %s = %7.7f отрицательна.<byte value="xd"/>
</source>
        <translation>The value %s = %7.7f is negative.<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Показатель колебательности %s = %7.7f должен быть больше 1:<byte value="xd"/>
по определению он не меньше 1, а при 1 настройка по нему не определена.<byte value="xd"/>
</source>
        <translation>The oscillation index %s = %7.7f must be greater than 1:<byte value="xd"/>
by definition it is at least 1, and at 1 the tuning by it is undefined.<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Настройка %s = %7.7f не годится: ее формула верна только при условии<byte value="xd"/>
%s.<byte value="xd"/>
</source>
        <translation>The setting %s = %7.7f is unusable: its formula holds only if<byte value="xd"/>
%s.<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Время интегрирования %7.7f с не является положительным числом.<byte value="xd"/>
</source>
        <translation>The integration time %7.7f s is not a positive number.<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Интегрирование расходится: к моменту %.6g с величина &quot;%s&quot; по модулю превысила %.6g<byte value="xd"/>
(в миллион раз больше наибольшего из заданий, ограничений и установившихся значений привода).<byte value="xd"/>
Нужен меньший шаг интегрирования (больший параметр интегрирования).<byte value="xd"/>
Если и с ним переменные растут, неустойчива настройка регуляторов.<byte value="xd"/>
Таблица результатов не изменена.</source>
        <translation>The integration diverges: by %.6g s the magnitude of &quot;%s&quot; exceeded %.6g<byte value="xd"/>
(a million times the largest of the drive&apos;s references, limits and steady-state values).<byte value="xd"/>
A smaller integration step (a larger integration parameter) is needed.<byte value="xd"/>
If the variables still grow with it, the regulators&apos; tuning is unstable.<byte value="xd"/>
The results table is unchanged.</translation>
    </message>
    <message>
        <source>В</source>
        <translation>V</translation>
    </message>
    <message>
        <source>А</source>
        <translation>A</translation>
    </message>
    <message>
        <source>рад/с</source>
        <translation>rad/s</translation>
    </message>
    <message>
        <source>рад</source>
        <translation>rad</translation>
    </message>
    <message>
        <source>Интегрирование прервано.<byte value="xd"/>
Таблица результатов не изменилась: в ней результаты предыдущего интегрирования.</source>
        <translation>The integration was cancelled.<byte value="xd"/>
The results table is unchanged: it holds the results of the previous integration.</translation>
    </message>
    <message>
        <source>Интегрирование прервано.<byte value="xd"/>
Результатов интегрирования нет.</source>
        <translation>The integration was cancelled.<byte value="xd"/>
There are no integration results.</translation>
    </message>
    <message>
        <source>Углы — как в таблице результатов и на графике: на выходе редуктора (угол на валу двигателя, деленный на Iред).</source>
        <translation>Angles as in the results table and the graph: at the gearbox output (the motor shaft angle divided by Ired).</translation>
    </message>
    <message>
        <source>Критерий настройки (контур тока): нет — релейный регулятор задается полосой реле.</source>
        <translation>Tuning criterion (current loop): none — a relay regulator is set by its relay band.</translation>
    </message>
    <message>
        <source>Замкнутый контур неустойчив: его полюс %s 1/с лежит в правой полуплоскости. Запасы, полоса и резонансный пик не определены.</source>
        <translation>The closed loop is unstable: its pole %s 1/s lies in the right half-plane. The margins, the bandwidth and the resonant peak are undefined.</translation>
    </message>
    <message>
        <source>контур неустойчив</source>
        <translation>loop unstable</translation>
    </message>
    <message>
        <source>Неустойчив замкнутый %s (полюс %s 1/с в правой полуплоскости).</source>
        <translation>The closed %s is unstable (pole %s 1/s in the right half-plane).</translation>
    </message>
    <message>
        <source>Прогон %d, вариант %d: </source>
        <translation>Run %d, variant %d: </translation>
    </message>
    <message>
        <source>первый прогон</source>
        <translation>first run</translation>
    </message>
    <message>
        <source>без изменений</source>
        <translation>no changes</translation>
    </message>
    <message>
        <source> и еще %d</source>
        <translation> and %d more</translation>
    </message>
    <message>
        <source>t, с</source>
        <translation>t, s</translation>
    </message>
    <message>
        <source>Сравнение прогонов</source>
        <translation>Run comparison</translation>
    </message>
    <message>
        <source>Прогоны</source>
        <translation>Runs</translation>
    </message>
    <message>
        <source>Переменные</source>
        <translation>Variables</translation>
    </message>
    <message>
        <source>&amp;Сброс масштаба</source>
        <translation>&amp;Reset zoom</translation>
    </message>
    <message>
        <source>Рисунок &amp;PNG...</source>
        <translation>&amp;PNG image...</translation>
    </message>
    <message>
        <source>Рисунок &amp;SVG...</source>
        <translation>&amp;SVG image...</translation>
    </message>
    <message>
        <source>Кривые &amp;CSV...</source>
        <translation>&amp;CSV curves...</translation>
    </message>
    <message>
        <source>&amp;Копировать рисунок</source>
        <translation>&amp;Copy image</translation>
    </message>
    <message>
        <source>задание</source>
        <translation>reference</translation>
    </message>
    <message>
        <source>Не удается записать файл &apos;%s&apos;.</source>
        <translation>Cannot write the file &apos;%s&apos;.</translation>
    </message>
    <message>
        <source>&amp;Сравнение прогонов</source>
        <translation>Run &amp;comparison</translation>
    </message>
    <message>
        <source>Колесо - масштаб, рамка - увеличение, Ctrl+перетаскивание - сдвиг, двойной щелчок - весь прогон</source>
        <translation>Wheel - zoom, frame - enlarge, Ctrl+drag - pan, double click - the whole run</translation>
    </message>
    <message>
        <source>Нет сохраненных прогонов: выполните интегрирование (F8).</source>
        <translation>No runs kept: run the integration (F8).</translation>
    </message>
    <message>
        <source>t = %.6g с</source>
        <translation>t = %.6g s</translation>
    </message>
    <message>
        <source>&amp;Открыть исследование…</source>
        <translation>&amp;Open study…</translation>
    </message>
    <message>
        <source>Сохранить &amp;исследование…</source>
        <translation>Save &amp;study…</translation>
    </message>
    <message>
        <source>&amp;Файл результатов…</source>
        <translation>&amp;Results file…</translation>
    </message>
    <message>
        <source>Выполнить иссле&amp;дование</source>
        <translation>Run the stu&amp;dy</translation>
    </message>
    <message>
        <source>Открыть исследование</source>
        <translation>Open study</translation>
    </message>
    <message>
        <source>Сохранить исследование</source>
        <translation>Save study</translation>
    </message>
    <message>
        <source>Файл результатов</source>
        <translation>Results file</translation>
    </message>
    <message>
        <source>Исследования (*.json)</source>
        <translation>Studies (*.json)</translation>
    </message>
    <message>
        <source>Файлы результатов (*.res)</source>
        <translation>Results files (*.res)</translation>
    </message>
    <message>
        <source>Все файлы (*)</source>
        <translation>All files (*)</translation>
    </message>
    <message>
        <source>Не удается прочитать файл исследования &apos;%s&apos;:<byte value="xd"/>
%s</source>
        <translation>Cannot read the study file &apos;%s&apos;:<byte value="xd"/>
%s</translation>
    </message>
    <message>
        <source>Исследование не сохранено.<byte value="xd"/>
%s</source>
        <translation>The study has not been saved.<byte value="xd"/>
%s</translation>
    </message>
    <message>
        <source>Исследование сохранено в файле &apos;%s&apos;.</source>
        <translation>The study has been saved in the file &apos;%s&apos;.</translation>
    </message>
    <message>
        <source>Исследование &apos;%s&apos; открыто.<byte value="xd"/>
Настройка и параметры введены; ответы исследования стоят в диалогах как начальные значения.</source>
        <translation>The study &apos;%s&apos; is open.<byte value="xd"/>
The setup and the parameters are entered; the study&apos;s answers stand in the dialogs as initial values.</translation>
    </message>
    <message>
        <source>Исследование выполнено: вариантов %d.<byte value="xd"/>
Результаты сохранены в файле &apos;%s&apos;.</source>
        <translation>The study is done: %d variant(s).<byte value="xd"/>
The results have been saved in the file &apos;%s&apos;.</translation>
    </message>
    <message>
        <source>Исследование выполнено не до конца.<byte value="xd"/>
%s</source>
        <translation>The study was not completed.<byte value="xd"/>
%s</translation>
    </message>
    <message>
        <source>Выполняется исследование: вариант %d из %d</source>
        <translation>Running the study: variant %d of %d</translation>
    </message>
    <message>
        <source>Прервать</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Файл &apos;%s&apos; не является исследованием:<byte value="xd"/>
%s</source>
        <translation>The file &apos;%s&apos; is not a study:<byte value="xd"/>
%s</translation>
    </message>
    <message>
        <source>Вариация параметра</source>
        <translation>Parameter variation</translation>
    </message>
    <message>
        <source>&amp;Вариация параметра...</source>
        <translation>Parameter &amp;variation...</translation>
    </message>
    <message>
        <source>Параметр</source>
        <translation>Parameter</translation>
    </message>
    <message>
        <source>Второй параметр (сетка)</source>
        <translation>Second parameter (grid)</translation>
    </message>
    <message>
        <source>От</source>
        <translation>From</translation>
    </message>
    <message>
        <source>До</source>
        <translation>To</translation>
    </message>
    <message>
        <source>Число точек</source>
        <translation>Number of points</translation>
    </message>
    <message>
        <source>Логарифмическая шкала</source>
        <translation>Logarithmic scale</translation>
    </message>
    <message>
        <source>Показатели</source>
        <translation>Figures</translation>
    </message>
    <message>
        <source>Рассчитано точек: %d из %d</source>
        <translation>Points calculated: %d of %d</translation>
    </message>
    <message>
        <source>Вариация прервана: результата нет.</source>
        <translation>The variation was cancelled: there is no result.</translation>
    </message>
    <message>
        <source>Таблица &amp;CSV...</source>
        <translation>&amp;CSV table...</translation>
    </message>
    <message>
        <source>отказ</source>
        <translation>refused</translation>
    </message>
    <message>
        <source>Наведите на точку - ее значения, двойной щелчок - прогон этой точки в окне сравнения прогонов</source>
        <translation>Point at a point - its values, double click - that point&apos;s run in the run comparison window</translation>
    </message>
    <message>
        <source>Второй параметр совпадает с первым.</source>
        <translation>The second parameter is the same as the first.</translation>
    </message>
    <message>
        <source>&amp;Отмена</source>
        <translation>&amp;Cancel</translation>
    </message>
    <message>
        <source>Прогон точки не выполнен: %s</source>
        <translation>The point&apos;s run was not done: %s</translation>
    </message>
    <message>
        <source>Рассчитано точек: %d, из них отказов: %d</source>
        <translation>Points calculated: %d, of them refused: %d</translation>
    </message>
    <message>
        <source>&amp;Копировать</source>
        <translation>&amp;Copy</translation>
    </message>
    <message>
        <source>Сохранить таблицу &amp;CSV...</source>
        <translation>Save the table as &amp;CSV...</translation>
    </message>
    <message>
        <source>&amp;CSV...</source>
        <translation>&amp;CSV...</translation>
    </message>
    <message>
        <source>Не удается записать таблицу в файл &apos;%s&apos;.</source>
        <translation>Cannot write the table to the file &apos;%s&apos;.</translation>
    </message>
    <message>
        <source>Частотные характеристики</source>
        <translation>Frequency response</translation>
    </message>
    <message>
        <source>Контур:</source>
        <translation>Loop:</translation>
    </message>
    <message>
        <source>разомкнутый</source>
        <translation>open</translation>
    </message>
    <message>
        <source>замкнутый</source>
        <translation>closed</translation>
    </message>
    <message>
        <source>Амплитуда, дБ</source>
        <translation>Magnitude, dB</translation>
    </message>
    <message>
        <source>Фаза, град</source>
        <translation>Phase, deg</translation>
    </message>
    <message>
        <source>ω, рад/с</source>
        <translation>ω, rad/s</translation>
    </message>
    <message>
        <source>Прогон %d: %s</source>
        <translation>Run %d: %s</translation>
    </message>
    <message>
        <source>в конфигурации прогона этого контура нет.</source>
        <translation>the run&apos;s configuration has no such loop.</translation>
    </message>
    <message>
        <source>ω = %.6g рад/с</source>
        <translation>ω = %.6g rad/s</translation>
    </message>
    <message>
        <source>Колесо - масштаб, рамка - увеличение, Ctrl+перетаскивание - сдвиг, двойной щелчок - вся полоса частот</source>
        <translation>Wheel - zoom, frame - enlarge, Ctrl+drag - pan, double click - the whole frequency band</translation>
    </message>
    <message>
        <source>Вид:</source>
        <translation>View:</translation>
    </message>
</context>
</TS>
