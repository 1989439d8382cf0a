<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ru">
<context>
    <name>OutputFile</name>
    <message>
        <source>Файл &apos;</source>
        <translation>File &apos;</translation>
    </message>
    <message>
        <source>не открыт</source>
        <translation>not opened</translation>
    </message>
    <message>
        <source>не записан</source>
        <translation>not written</translation>
    </message>
</context>
<context>
    <name>ProgressLine</name>
    <message>
        <source> из </source>
        <translation> of </translation>
    </message>
    <message>
        <source> в секунду, осталось </source>
        <translation> per second, remaining </translation>
    </message>
</context>
<context>
    <name>StudyConversation</name>
    <message>
        <source>Поле &quot;</source>
        <translation>Field &quot;</translation>
    </message>
    <message>
        <source>&quot; диалога &quot;</source>
        <translation>&quot; of the dialog &quot;</translation>
    </message>
    <message>
        <source>&quot; закрыто для ввода в этой настройке.</source>
        <translation>&quot; is closed to input in this setup.</translation>
    </message>
    <message>
        <source>Контур положения не рассчитан с данными исследования.</source>
        <translation>The position loop was not designed with the study&apos;s data.</translation>
    </message>
    <message>
        <source>Диалог </source>
        <translation>Dialog </translation>
    </message>
    <message>
        <source> не предусмотрен в исследовании.</source>
        <translation> is not provided for in a study.</translation>
    </message>
</context>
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
    <message>
        <source>Подстройка регуляторов</source>
        <translation>Regulator adjustment</translation>
    </message>
    <message>
        <source>угол поворота вала двигателя φ</source>
        <translation>motor shaft angle φ</translation>
    </message>
    <message>
        <source>угол поворота упругой нагрузки φн</source>
        <translation>elastic load angle φl</translation>
    </message>
    <message>
        <source>скорость вала двигателя ω</source>
        <translation>motor shaft speed ω</translation>
    </message>
    <message>
        <source>Релейный регулятор тока переключается и не имеет линейной модели: частотные характеристики контура тока не строятся. Контуры скорости и положения видят его идеальным.</source>
        <translation>A relay current regulator switches and has no linear model: the frequency response of the current loop is not drawn. The speed and position loops see it as ideal.</translation>
    </message>
    <message>
        <source>Показатели переходного процесса</source>
        <translation>Transient figures</translation>
    </message>
    <message>
        <source>Регулируемая величина: </source>
        <translation>Controlled variable: </translation>
    </message>
    <message>
        <source>Задание, </source>
        <translation>Reference, </translation>
    </message>
    <message>
        <source>Установившееся значение, </source>
        <translation>Steady-state value, </translation>
    </message>
    <message>
        <source>Статическая ошибка, %</source>
        <translation>Steady-state error, %</translation>
    </message>
    <message>
        <source>Перерегулирование, %</source>
        <translation>Overshoot, %</translation>
    </message>
    <message>
        <source>Пик</source>
        <translation>Peak</translation>
    </message>
    <message>
        <source>при t = </source>
        <translation>at t = </translation>
    </message>
    <message>
        <source> с</source>
        <translation> s</translation>
    </message>
    <message>
        <source>Время нарастания 10–90 %, с</source>
        <translation>Rise time 10–90 %, s</translation>
    </message>
    <message>
        <source>Время установления ±5 %, с</source>
        <translation>Settling time ±5 %, s</translation>
    </message>
    <message>
        <source>не установился</source>
        <translation>not settled</translation>
    </message>
    <message>
        <source>Время установления ±2 %, с</source>
        <translation>Settling time ±2 %, s</translation>
    </message>
    <message>
        <source>Момент нагрузки включен, с</source>
        <translation>Load torque applied, s</translation>
    </message>
    <message>
        <source>Наибольшее отклонение под нагрузкой</source>
        <translation>Largest deviation under load</translation>
    </message>
    <message>
        <source>Время восстановления ±2 %, с</source>
        <translation>Recovery time ±2 %, s</translation>
    </message>
    <message>
        <source>не вернулась</source>
        <translation>not recovered</translation>
    </message>
    <message>
        <source>Наибольший ток Iя</source>
        <translation>Largest current Ia</translation>
    </message>
    <message>
        <source>Наибольшее напряжение Uя</source>
        <translation>Largest voltage Ua</translation>
    </message>
    <message>
        <source>Работа токоограничения, с</source>
        <translation>Current limiting active, s</translation>
    </message>
    <message>
        <source>Работа ограничения скорости, с</source>
        <translation>Speed limiting active, s</translation>
    </message>
    <message>
        <source>Частотные характеристики: </source>
        <translation>Frequency response: </translation>
    </message>
    <message>
        <source>нет</source>
        <translation>none</translation>
    </message>
    <message>
        <source>Частота среза ωср, рад/с</source>
        <translation>Crossover frequency ωc, rad/s</translation>
    </message>
    <message>
        <source>Запас по фазе, град</source>
        <translation>Phase margin, deg</translation>
    </message>
    <message>
        <source> при ω = </source>
        <translation> at ω = </translation>
    </message>
    <message>
        <source>Запас по амплитуде, дБ</source>
        <translation>Gain margin, dB</translation>
    </message>
    <message>
        <source>Полоса пропускания (−3 дБ), рад/с</source>
        <translation>Bandwidth (−3 dB), rad/s</translation>
    </message>
    <message>
        <source>не больше M = </source>
        <translation>at most M = </translation>
    </message>
    <message>
        <source>1 (без подъема)</source>
        <translation>1 (no rise)</translation>
    </message>
    <message>
        <source>Резонансный пик Mr</source>
        <translation>Resonant peak Mr</translation>
    </message>
    <message>
        <source>Добротность, 1/с</source>
        <translation>Quality factor, 1/s</translation>
    </message>
    <message>
        <source>Текущие параметры и настройка</source>
        <translation>Current parameters and tuning</translation>
    </message>
    <message>
        <source>Rя =</source>
        <translation>Ra =</translation>
    </message>
    <message>
        <source>Ом</source>
        <translation>Ohm</translation>
    </message>
    <message>
        <source>Tэ =</source>
        <translation>Te =</translation>
    </message>
    <message>
        <source>с</source>
        <translation>s</translation>
    </message>
    <message>
        <source>Нм/А</source>
        <translation>N*m/A</translation>
    </message>
    <message>
        <source>Вс/рад</source>
        <translation>V*s/rad</translation>
    </message>
    <message>
        <source>Kт =</source>
        <translation>Kt =</translation>
    </message>
    <message>
        <source>кг*м^2</source>
        <translation>kg*m^2</translation>
    </message>
    <message>
        <source>Интегрирование</source>
        <translation>Integration</translation>
    </message>
    <message>
        <source>Время интегрирования, с</source>
        <translation>Integration time, s</translation>
    </message>
    <message>
        <source>Параметр интегрирования</source>
        <translation>Integration parameter</translation>
    </message>
    <message>
        <source>Метод интегрирования</source>
        <translation>Integration method</translation>
    </message>
    <message>
        <source>Метод трапеций</source>
        <translation>Trapezoid rule</translation>
    </message>
    <message>
        <source>Метод Рунге-Кутта 4-го порядка</source>
        <translation>Runge–Kutta method of order 4 (RK4)</translation>
    </message>
    <message>
        <source>&amp;Файл</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>&amp;Сохранение результатов	F2</source>
        <translation>&amp;Save results	F2</translation>
    </message>
    <message>
        <source>Вы&amp;ход	Alt-X</source>
        <translation>E&amp;xit	Alt-X</translation>
    </message>
    <message>
        <source>&amp;Ввод</source>
        <translation>&amp;Input</translation>
    </message>
    <message>
        <source>Ввод &amp;настройки	F3</source>
        <translation>&amp;Setup	F3</translation>
    </message>
    <message>
        <source>Ввод &amp;параметров	F4</source>
        <translation>&amp;Parameters	F4</translation>
    </message>
    <message>
        <source>&amp;Текущие значения	F5</source>
        <translation>&amp;Current values	F5</translation>
    </message>
    <message>
        <source>&amp;Расчет настройки	F6</source>
        <translation>&amp;Tuning	F6</translation>
    </message>
    <message>
        <source>П&amp;одстройка регуляторов	F7</source>
        <translation>Regulator &amp;adjustment	F7</translation>
    </message>
    <message>
        <source>&amp;Счет</source>
        <translation>&amp;Compute</translation>
    </message>
    <message>
        <source>&amp;Интегрирование	F8</source>
        <translation>&amp;Integration	F8</translation>
    </message>
    <message>
        <source>&amp;Результаты</source>
        <translation>&amp;Results</translation>
    </message>
    <message>
        <source>&amp;Графики</source>
        <translation>&amp;Graphs</translation>
    </message>
    <message>
        <source>&amp;Анализ</source>
        <translation>&amp;Analysis</translation>
    </message>
    <message>
        <source>&amp;Показатели переходного процесса</source>
        <translation>&amp;Transient figures</translation>
    </message>
    <message>
        <source>&amp;Частотные характеристики</source>
        <translation>&amp;Frequency response</translation>
    </message>
    <message>
        <source>&amp;О программе</source>
        <translation>&amp;About</translation>
    </message>
    <message>
        <source>Ввод параметров</source>
        <translation>Parameters</translation>
    </message>
    <message>
        <source>Задание исходных данных</source>
        <translation>Initial data</translation>
    </message>
    <message>
        <source>По величине добротности привода</source>
        <translation>By the drive&apos;s quality factor</translation>
    </message>
    <message>
        <source>По величине макс. динамической ошибки</source>
        <translation>By the max. dynamic error</translation>
    </message>
    <message>
        <source>Задание дополнительных данных</source>
        <translation>Additional data</translation>
    </message>
    <message>
        <source>По величине частоты среза контура положения</source>
        <translation>By the crossover frequency of the position loop</translation>
    </message>
    <message>
        <source>По величине показателя колебательности</source>
        <translation>By the oscillation index</translation>
    </message>
    <message>
        <source>Для устойчивости и стабильности системы диапазон величины показателя колебательности - ]1...1.3].</source>
        <translation>For a stable and steady system the oscillation index lies in ]1...1.3].</translation>
    </message>
    <message>
        <source>Релейный регулятор тока</source>
        <translation>Relay current regulator</translation>
    </message>
    <message>
        <source>Величина полосы пропускания</source>
        <translation>Bandwidth</translation>
    </message>
    <message>
        <source>Результаты расчета</source>
        <translation>Calculation results</translation>
    </message>
    <message>
        <source>Время</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>Время, с</source>
        <translation>Time, s</translation>
    </message>
    <message>
        <source>Операция не разрешена</source>
        <translation>Operation not permitted</translation>
    </message>
    <message>
        <source>Нет такого файла или папки</source>
        <translation>No such file or directory</translation>
    </message>
    <message>
        <source>Операция прервана сигналом</source>
        <translation>Interrupted by a signal</translation>
    </message>
    <message>
        <source>Ошибка ввода-вывода</source>
        <translation>Input/output error</translation>
    </message>
    <message>
        <source>Нет такого устройства или адреса</source>
        <translation>No such device or address</translation>
    </message>
    <message>
        <source>Неверный дескриптор файла</source>
        <translation>Bad file descriptor</translation>
    </message>
    <message>
        <source>Ресурс временно недоступен</source>
        <translation>Resource temporarily unavailable</translation>
    </message>
    <message>
        <source>Недостаточно памяти</source>
        <translation>Not enough memory</translation>
    </message>
    <message>
        <source>Доступ запрещен</source>
        <translation>Permission denied</translation>
    </message>
    <message>
        <source>Неверный адрес</source>
        <translation>Bad address</translation>
    </message>
    <message>
        <source>Устройство или ресурс занят</source>
        <translation>Device or resource busy</translation>
    </message>
    <message>
        <source>Файл уже существует</source>
        <translation>File exists</translation>
    </message>
    <message>
        <source>Ссылка между разными файловыми системами</source>
        <translation>Link across file systems</translation>
    </message>
    <message>
        <source>Нет такого устройства</source>
        <translation>No such device</translation>
    </message>
    <message>
        <source>Часть пути не папка</source>
        <translation>A part of the path is not a directory</translation>
    </message>
    <message>
        <source>Это папка</source>
        <translation>Is a directory</translation>
    </message>
    <message>
        <source>Недопустимый аргумент</source>
        <translation>Invalid argument</translation>
    </message>
    <message>
        <source>Открыто слишком много файлов в системе</source>
        <translation>Too many open files in the system</translation>
    </message>
    <message>
        <source>Открыто слишком много файлов</source>
        <translation>Too many open files</translation>
    </message>
    <message>
        <source>Файл занят выполняемой программой</source>
        <translation>Text file busy</translation>
    </message>
    <message>
        <source>Файл слишком велик</source>
        <translation>File too large</translation>
    </message>
    <message>
        <source>Нет места на диске</source>
        <translation>No space left on the disk</translation>
    </message>
    <message>
        <source>Недопустимое позиционирование</source>
        <translation>Illegal seek</translation>
    </message>
    <message>
        <source>Файловая система только для чтения</source>
        <translation>Read-only file system</translation>
    </message>
    <message>
        <source>Слишком много ссылок</source>
        <translation>Too many links</translation>
    </message>
    <message>
        <source>Канал закрыт читающей стороной</source>
        <translation>Pipe closed by the reading side</translation>
    </message>
    <message>
        <source>Блокировка привела бы к взаимоблокировке</source>
        <translation>The lock would cause a deadlock</translation>
    </message>
    <message>
        <source>Слишком длинное имя файла</source>
        <translation>File name too long</translation>
    </message>
    <message>
        <source>Нет свободных блокировок</source>
        <translation>No locks available</translation>
    </message>
    <message>
        <source>Функция не реализована</source>
        <translation>Function not implemented</translation>
    </message>
    <message>
        <source>Папка не пуста</source>
        <translation>Directory not empty</translation>
    </message>
    <message>
        <source>Слишком много уровней символьных ссылок</source>
        <translation>Too many levels of symbolic links</translation>
    </message>
    <message>
        <source>Значение слишком велико для типа данных</source>
        <translation>Value too large for its data type</translation>
    </message>
    <message>
        <source>Недопустимый символ в имени</source>
        <translation>Invalid character in the name</translation>
    </message>
    <message>
        <source>Операция не поддерживается</source>
        <translation>Operation not supported</translation>
    </message>
    <message>
        <source>Нет места в буфере</source>
        <translation>No buffer space available</translation>
    </message>
    <message>
        <source>Время ожидания истекло</source>
        <translation>Timed out</translation>
    </message>
    <message>
        <source>Нет соединения</source>
        <translation>Not connected</translation>
    </message>
    <message>
        <source>Устаревший дескриптор файла</source>
        <translation>Stale file handle</translation>
    </message>
    <message>
        <source>Превышена дисковая квота</source>
        <translation>Disk quota exceeded</translation>
    </message>
    <message>
        <source>Носитель не найден</source>
        <translation>No medium found</translation>
    </message>
    <message>
        <source>Ошибка ввода-вывода на удаленной стороне</source>
        <translation>Remote input/output error</translation>
    </message>
    <message>
        <source>Операция отменена</source>
        <translation>Operation cancelled</translation>
    </message>
    <message>
        <source>Структура файловой системы нуждается в очистке</source>
        <translation>The file system structure needs cleaning</translation>
    </message>
    <message>
        <source>Uрт</source>
        <translation>Ucr</translation>
    </message>
    <message>
        <source>показатель колебательности</source>
        <translation>oscillation index</translation>
    </message>
    <message>
        <source>частота среза</source>
        <translation>crossover frequency</translation>
    </message>
    <message>
        <source>контур тока</source>
        <translation>current loop</translation>
    </message>
    <message>
        <source>контур скорости</source>
        <translation>speed loop</translation>
    </message>
    <message>
        <source>контур положения</source>
        <translation>position loop</translation>
    </message>
    <message>
        <source>добротность</source>
        <translation>quality factor</translation>
    </message>
    <message>
        <source>частота среза и показатель колебательности</source>
        <translation>crossover frequency and oscillation index</translation>
    </message>
    <message>
        <source>Использование: keldan-batch [--report ФАЙЛ] [--csv ФАЙЛ] [--quiet] ИССЛЕДОВАНИЕ.json
  --report ФАЙЛ  файл результатов (по умолчанию keldan.res в текущем каталоге)
  --csv ФАЙЛ     таблица последнего варианта в формате CSV
  --quiet        не печатать сообщения расчета
  --figures ФАЙЛ показатели переходного процесса и частотные характеристики (JSON)
  --bode ФАЙЛ    частотные характеристики контуров (CSV)
  --sweep ИМЯ=НАЧАЛО:КОНЕЦ:ЧИСЛО[:log]
                 расчет исследования в каждой точке (параметр окна параметров;
                 несколько --sweep задают сетку, не больше 1000000 точек);
                 отчет не пишется, --report, --csv, --figures и --bode не задаются
  --sweep-csv ФАЙЛ строки точек (по умолчанию на стандартный вывод)
  --threads N    потоков для точек (по умолчанию по числу ядер, не больше 1024)
  --shard K/N    только K-я из N последовательных частей точек
  --version      версия программы
Файлы вывода должны быть разными, и ни один из них не может быть файлом исследования.
</source>
        <translation>Usage: keldan-batch [--report FILE] [--csv FILE] [--quiet] STUDY.json
  --report FILE  results file (by default keldan.res in the current directory)
  --csv FILE     table of the last variant as CSV
  --quiet        do not print the calculation&apos;s messages
  --figures FILE transient figures and frequency response (JSON)
  --bode FILE    frequency response of the loops (CSV)
  --sweep NAME=FROM:TO:COUNT[:log]
                 the study at each point (a parameter of the parameters window;
                 several --sweep make a grid, at most 1000000 points);
                 no report is written, --report, --csv, --figures and --bode are not given
  --sweep-csv FILE rows of the points (by default to standard output)
  --threads N    threads for the points (by default one per core, at most 1024)
  --shard K/N    only the K-th of N consecutive parts of the points
  --version      the program&apos;s version
The output files must differ, and none of them may be the study file.
</translation>
    </message>
    <message>
        <source>Неизвестный параметр командной строки: %s
</source>
        <translation>Unknown command-line option: %s
</translation>
    </message>
    <message>
        <source>%s называет файл исследования: %s. Исследование не начато.
</source>
        <translation>%s names the study file: %s. The study has not been started.
</translation>
    </message>
    <message>
        <source>%s и %s называют один и тот же файл: %s. Исследование не начато.
</source>
        <translation>%s and %s name the same file: %s. The study has not been started.
</translation>
    </message>
    <message>
        <source>%s задается только вместе с --sweep.
</source>
        <translation>%s is given only together with --sweep.
</translation>
    </message>
    <message>
        <source>--report (по умолчанию)</source>
        <translation>--report (default)</translation>
    </message>
    <message>
        <source>%s не задается вместе с --sweep: расчет по сетке пишет только строки точек (--sweep-csv).
</source>
        <translation>%s is not given together with --sweep: a grid run writes only the rows of the points (--sweep-csv).
</translation>
    </message>
    <message>
        <source>--threads %s: потоков не больше %d.
</source>
        <translation>--threads %s: at most %d threads.
</translation>
    </message>
    <message>
        <source>--threads %s: нужно целое число потоков не меньше 1.
</source>
        <translation>--threads %s: a whole number of threads of at least 1 is needed.
</translation>
    </message>
    <message>
        <source>--shard делит точки --sweep: без --sweep он не нужен.
</source>
        <translation>--shard divides the points of --sweep: without --sweep it is not needed.
</translation>
    </message>
    <message>
        <source>Файл результатов &apos;%s&apos; нельзя открыть для записи: %s. Исследование не начато.
</source>
        <translation>The results file &apos;%s&apos; cannot be opened for writing: %s. The study has not been started.
</translation>
    </message>
    <message>
        <source>Точка</source>
        <translation>Point</translation>
    </message>
    <message>
        <source>Вариант</source>
        <translation>Variant</translation>
    </message>
    <message>
        <source>вариант %d: </source>
        <translation>variant %d: </translation>
    </message>
    <message>
        <source>ввод параметров</source>
        <translation>parameters</translation>
    </message>
    <message>
        <source>расчет настройки</source>
        <translation>tuning</translation>
    </message>
    <message>
        <source>подстройка регуляторов</source>
        <translation>regulator adjustment</translation>
    </message>
    <message>
        <source>интегрирование</source>
        <translation>integration</translation>
    </message>
    <message>
        <source>сохранение результатов</source>
        <translation>saving the results</translation>
    </message>
    <message>
        <source>Записан файл результатов: %s

</source>
        <translation>Results file written: %s

</translation>
    </message>
    <message>
        <source>Файл результатов &apos;%s&apos; не записан на диск: %s.
</source>
        <translation>The results file &apos;%s&apos; is not written to the disk: %s.
</translation>
    </message>
    <message>
        <source>Время пика, с</source>
        <translation>Peak time, s</translation>
    </message>
    <message>
        <source>Частота при фазе −180°, рад/с</source>
        <translation>Frequency at −180° phase, rad/s</translation>
    </message>
    <message>
        <source>Резонансный пик M по расчету</source>
        <translation>Resonance peak M as designed</translation>
    </message>
    <message>
        <source>Добротность по расчету, 1/с</source>
        <translation>Quality factor as designed, 1/s</translation>
    </message>
    <message>
        <source>B&apos;н</source>
        <translation>B&apos;n</translation>
    </message>
    <message>
        <source>Реали&amp;зм привода…</source>
        <translation>Drive &amp;realism…</translation>
    </message>
    <message>
        <source>Реализм привода</source>
        <translation>Drive realism</translation>
    </message>
    <message>
        <source>Ограничение напряжения преобразователя: |Uя| &lt;= Ud (Ud = 0 - без ограничения)</source>
        <translation>Converter voltage limit: |Ua| &lt;= Ud (Ud = 0 - no limit)</translation>
    </message>
    <message>
        <source>Ud =</source>
        <translation>Ud =</translation>
    </message>
    <message>
        <source>Величина предела напряжения преобразователя Ud не может быть отрицательной:<byte value="xd"/>
Ud = %7.7f</source>
        <translation>The converter voltage limit Ud cannot be negative:<byte value="xd"/>
Ud = %7.7f</translation>
    </message>
    <message>
        <source>Работа ограничения напряжения, с</source>
        <translation>Time at the voltage limit, s</translation>
    </message>
    <message>
        <source>Упругая нагрузка</source>
        <translation>Elastic load</translation>
    </message>
    <message>
        <source>двигатель несет J = Jд + Jн</source>
        <translation>the motor carries J = Jd + J&apos;n</translation>
    </message>
    <message>
        <source>двухмассовая: двигатель несет Jд</source>
        <translation>two-mass: the motor carries Jd</translation>
    </message>
    <message>
        <source>Трение: вязкое на двигателе Bд и на упругой нагрузке B&apos;н, сухое Mтр (Mтр*th(w/0.01 рад/с))</source>
        <translation>Friction: viscous on the motor Bd and on the elastic load B&apos;n, Coulomb Mc (Mc*tanh(w/0.01 rad/s))</translation>
    </message>
    <message>
        <source>Bд =</source>
        <translation>Bd =</translation>
    </message>
    <message>
        <source>B&apos;н =</source>
        <translation>B&apos;n =</translation>
    </message>
    <message>
        <source>Mтр =</source>
        <translation>Mc =</translation>
    </message>
    <message>
        <source>Н*м*с/рад</source>
        <translation>N*m*s/rad</translation>
    </message>
    <message>
        <source>Н*м</source>
        <translation>N*m</translation>
    </message>
    <message>
        <source>Величина трения %s не может быть отрицательной:<byte value="xd"/>
%s = %7.7f</source>
        <translation>The friction %s cannot be negative:<byte value="xd"/>
%s = %7.7f</translation>
    </message>
    <message>
        <source>реализм привода</source>
        <translation>drive realism</translation>
    </message>
    <message>
        <source>Цифровой регулятор: все регуляторы вычисляются через период дискретизации Ts, их выходы фиксируются до следующего отсчета (Ts = 0 - непрерывные)</source>
        <translation>Digital controller: every regulator is computed once per sampling period Ts, its output held until the next sample (Ts = 0 - continuous)</translation>
    </message>
    <message>
        <source>Ts =</source>
        <translation>Ts =</translation>
    </message>
    <message>
        <source>Дискретизация регуляторов</source>
        <translation>Discretisation of the regulators</translation>
    </message>
    <message>
        <source>по Тастину (метод трапеций)</source>
        <translation>Tustin (trapezoidal rule)</translation>
    </message>
    <message>
        <source>прямая (метод Эйлера)</source>
        <translation>forward (Euler&apos;s rule)</translation>
    </message>
    <message>
        <source>Запаздывание вычисления</source>
        <translation>Computation delay</translation>
    </message>
    <message>
        <source>нет: выход действует с момента отсчета</source>
        <translation>none: the output acts from its sample</translation>
    </message>
    <message>
        <source>на один период: выход действует со следующего отсчета</source>
        <translation>one period: the output acts from the next sample</translation>
    </message>
    <message>
        <source>Энкодер на валу двигателя: N меток на оборот (N = 0 - точный угол), скорость - разность отсчетов угла за Ts, шум измерения угла с СКО и затравкой генератора</source>
        <translation>Encoder on the motor shaft: N lines per revolution (N = 0 - exact angle), the speed is the difference of the angle readings over Ts, the angle measurement noise has an RMS and a generator seed</translation>
    </message>
    <message>
        <source>N =</source>
        <translation>N =</translation>
    </message>
    <message>
        <source>меток/об</source>
        <translation>lines/rev</translation>
    </message>
    <message>
        <source>СКО шума =</source>
        <translation>Noise RMS =</translation>
    </message>
    <message>
        <source>Затравка =</source>
        <translation>Seed =</translation>
    </message>
    <message>
        <source>Величина %s не может быть отрицательной:<byte value="xd"/>
%s = %7.7f</source>
        <translation>The value %s cannot be negative:<byte value="xd"/>
%s = %7.7f</translation>
    </message>
    <message>
        <source>Число меток энкодера N должно быть целым:<byte value="xd"/>
N = %7.7f</source>
        <translation>The encoder&apos;s line count N must be a whole number:<byte value="xd"/>
N = %7.7f</translation>
    </message>
    <message>
        <source>Энкодер (N = %7.7f) работает только с цифровым регулятором: задайте период дискретизации Ts больше 0</source>
        <translation>The encoder (N = %7.7f) works only with a digital controller: set a sampling period Ts above 0</translation>
    </message>
    <message>
        <source>Шум измерения (СКО шума = %7.7f) задан без энкодера: задайте N больше 0</source>
        <translation>Measurement noise (Noise RMS = %7.7f) is set without an encoder: set N above 0</translation>
    </message>
    <message>
        <source>Затравка шума должна быть целым числом от 0 до 16777216:<byte value="xd"/>
Затравка = %7.7f</source>
        <translation>The noise seed must be a whole number from 0 to 16777216:<byte value="xd"/>
Seed = %7.7f</translation>
    </message>
    <message>
        <source>Период дискретизации Ts = %7.7f с меньше наименьшего допустимого %7.7f с</source>
        <translation>The sampling period Ts = %7.7f s is below the smallest allowed %7.7f s</translation>
    </message>
    <message>
        <source> (цифровой регулятор, Ts = %s с)</source>
        <translation> (digital controller, Ts = %s s)</translation>
    </message>
    <message>
        <source>Цифровой регулятор: Ts = %s с, частота Найквиста π/Ts = %s рад/с; интеграл %s, %s</source>
        <translation>Digital controller: Ts = %s s, Nyquist frequency π/Ts = %s rad/s; integral %s, %s</translation>
    </message>
    <message>
        <source>по правилу трапеций (Тастина)</source>
        <translation>by the trapezoid (Tustin) rule</translation>
    </message>
    <message>
        <source>по правилу прямоугольников (прямой разности)</source>
        <translation>by the rectangle (forward difference) rule</translation>
    </message>
    <message>
        <source>выход на такт позже отсчета</source>
        <translation>output one period after its sample</translation>
    </message>
    <message>
        <source>выход в момент отсчета</source>
        <translation>output at its sample</translation>
    </message>
    <message>
        <source>Цифровой контур неустойчив: полюс замкнутого контура |z| = %s вне единичной окружности</source>
        <translation>The sampled loop is unstable: the closed loop&apos;s pole |z| = %s lies outside the unit circle</translation>
    </message>
    <message>
        <source>, цифровой регулятор</source>
        <translation>, digital controller</translation>
    </message>
    <message>
        <source>Цифровой контур при Ts = %s с не рассчитывается: период несоизмерим с постоянными времени привода</source>
        <translation>The sampled loop at Ts = %s s is not computed: the period is out of all proportion to the drive&apos;s time constants</translation>
    </message>
    <message>
        <source>Период дискретизации Ts = %7.7f с больше времени интегрирования %7.7f с</source>
        <translation>The sampling period Ts = %7.7f s is longer than the integration time %7.7f s</translation>
    </message>
</context>
<context>
    <name>keldan::batch</name>
    <message>
        <source>: значение </source>
        <translation>: the value </translation>
    </message>
    <message>
        <source> вне диапазона 0...1.</source>
        <translation> is outside the range 0...1.</translation>
    </message>
    <message>
        <source>: значение должно быть 0, 1, true или false.</source>
        <translation>: the value must be 0, 1, true or false.</translation>
    </message>
    <message>
        <source>: вид регулятора &quot;</source>
        <translation>: the regulator kind &quot;</translation>
    </message>
    <message>
        <source>&quot; неизвестен (</source>
        <translation>&quot; is unknown (</translation>
    </message>
    <message>
        <source>PI, P или relay</source>
        <translation>PI, P or relay</translation>
    </message>
    <message>
        <source>PI или P</source>
        <translation>PI or P</translation>
    </message>
    <message>
        <source> вне диапазона 0...</source>
        <translation> is outside the range 0...</translation>
    </message>
    <message>
        <source>: значение должно быть целым числом.</source>
        <translation>: the value must be a whole number.</translation>
    </message>
    <message>
        <source>: значение должно быть номером критерия в списке или его названием (</source>
        <translation>: the value must be the criterion&apos;s number in the list or its name (</translation>
    </message>
    <message>
        <source>: значение &quot;</source>
        <translation>: the value &quot;</translation>
    </message>
    <message>
        <source>&quot; неизвестно (</source>
        <translation>&quot; is unknown (</translation>
    </message>
    <message>
        <source> или </source>
        <translation> or </translation>
    </message>
    <message>
        <source>: значение должно быть строкой &quot;</source>
        <translation>: the value must be the string &quot;</translation>
    </message>
    <message>
        <source>&quot; или &quot;</source>
        <translation>&quot; or &quot;</translation>
    </message>
    <message>
        <source>: группа должна быть объектом.</source>
        <translation>: a group must be an object.</translation>
    </message>
    <message>
        <source>неизвестный ключ </source>
        <translation>unknown key </translation>
    </message>
    <message>
        <source>: ответы задаются либо ключами группы, либо списком attempts, не тем и другим вместе.</source>
        <translation>: answers are given either by the keys of the group or by a list attempts, not both.</translation>
    </message>
    <message>
        <source>: значение должно быть непустым списком объектов с ответами.</source>
        <translation>: the value must be a non-empty list of objects with answers.</translation>
    </message>
    <message>
        <source>вариант должен быть объектом с группами.</source>
        <translation>a variant must be an object of groups.</translation>
    </message>
    <message>
        <source>неизвестная группа </source>
        <translation>unknown group </translation>
    </message>
    <message>
        <source> (setup, params, tuning, adjust или integration).</source>
        <translation> (setup, params, tuning, adjust or integration).</translation>
    </message>
    <message>
        <source>вариант </source>
        <translation>variant </translation>
    </message>
    <message>
        <source>список вариантов пуст.</source>
        <translation>the list of variants is empty.</translation>
    </message>
    <message>
        <source>ключ params.</source>
        <translation>key params.</translation>
    </message>
    <message>
        <source>: поле &quot;</source>
        <translation>: the field &quot;</translation>
    </message>
    <message>
        <source>&quot; закрыто для ввода в этой настройке.</source>
        <translation>&quot; is closed to input in this setup.</translation>
    </message>
    <message>
        <source>файл исследования не открыт: </source>
        <translation>the study file is not opened: </translation>
    </message>
    <message>
        <source>это каталог, а не файл исследования.</source>
        <translation>it is a directory, not a study file.</translation>
    </message>
    <message>
        <source>это не обычный файл (канал, устройство или сокет), а не файл исследования.</source>
        <translation>it is not a regular file (a pipe, a device or a socket), not a study file.</translation>
    </message>
    <message>
        <source>файл исследования не прочитан: </source>
        <translation>the study file is not read: </translation>
    </message>
    <message>
        <source>файл не является текстом JSON (байт </source>
        <translation>the file is not JSON text (byte </translation>
    </message>
    <message>
        <source>число </source>
        <translation>the number </translation>
    </message>
    <message>
        <source> вне диапазона чисел.</source>
        <translation> is outside the range of numbers.</translation>
    </message>
    <message>
        <source>&quot; не принято: </source>
        <translation>&quot; is not accepted: </translation>
    </message>
    <message>
        <source>пробелы в значении не допускаются</source>
        <translation>blanks are not allowed in the value</translation>
    </message>
    <message>
        <source>: значения задаются как НАЧАЛО:КОНЕЦ:ЧИСЛО или </source>
        <translation>: the values are given as FROM:TO:COUNT or </translation>
    </message>
    <message>
        <source>НАЧАЛО:КОНЕЦ:ЧИСЛО:log.</source>
        <translation>FROM:TO:COUNT:log.</translation>
    </message>
    <message>
        <source>НАЧАЛО</source>
        <translation>FROM</translation>
    </message>
    <message>
        <source>КОНЕЦ</source>
        <translation>TO</translation>
    </message>
    <message>
        <source>: число точек должно быть целым от 1 до </source>
        <translation>: the number of points must be a whole number from 1 to </translation>
    </message>
    <message>
        <source>: для шкалы log начало и конец должны быть одного знака и не равны 0.</source>
        <translation>: for a log scale the start and the end must have one sign and not be 0.</translation>
    </message>
    <message>
        <source>--sweep: в сетке больше </source>
        <translation>--sweep: the grid has more than </translation>
    </message>
    <message>
        <source> точек (произведение чисел точек всех --sweep).</source>
        <translation> points (the product of the point counts of all --sweep).</translation>
    </message>
    <message>
        <source>: нужна часть K/N, целые числа 1 &lt;= K &lt;= N.</source>
        <translation>: a part K/N is needed, whole numbers 1 &lt;= K &lt;= N.</translation>
    </message>
    <message>
        <source>Файл &apos;</source>
        <translation>File &apos;</translation>
    </message>
    <message>
        <source>&apos; не записан.</source>
        <translation>&apos; is not written.</translation>
    </message>
    <message>
        <source>&quot;: знаки &apos;:&apos; и &apos;=&apos; в числе не допускаются.</source>
        <translation>&quot;: the characters &apos;:&apos; and &apos;=&apos; are not allowed in a number.</translation>
    </message>
    <message>
        <source>: значение не может быть отрицательным.</source>
        <translation>: the value cannot be negative.</translation>
    </message>
    <message>
        <source>: нужен параметр окна параметров (Ra, Te, ... Msk) или </source>
        <translation>: needs a parameter of the parameters dialog (Ra, Te, ... Msk) or </translation>
    </message>
    <message>
        <source>реализма привода (</source>
        <translation>of the drive realism (</translation>
    </message>
    <message>
        <source>), &apos;=&apos; и НАЧАЛО:КОНЕЦ:ЧИСЛО[:log].</source>
        <translation>), &apos;=&apos; and FROM:TO:COUNT[:log].</translation>
    </message>
</context>
<context>
    <name>keldan::batch::Guard</name>
    <message>
        <source>в списке больше </source>
        <translation>the list has more than </translation>
    </message>
    <message>
        <source> вариантов.</source>
        <translation> variants.</translation>
    </message>
    <message>
        <source>вложенность глубже </source>
        <translation>nesting deeper than </translation>
    </message>
    <message>
        <source> уровней.</source>
        <translation> levels.</translation>
    </message>
    <message>
        <source>ключ </source>
        <translation>key </translation>
    </message>
    <message>
        <source> повторяется.</source>
        <translation> is repeated.</translation>
    </message>
    <message>
        <source>больше </source>
        <translation>more than </translation>
    </message>
    <message>
        <source> ключей в одной группе (</source>
        <translation> keys in one group (</translation>
    </message>
</context>
<context>
    <name>keldan::batch::PointStudy</name>
    <message>
        <source>реализм привода</source>
        <translation>drive realism</translation>
    </message>
    <message>
        <source>установка</source>
        <translation>setup</translation>
    </message>
    <message>
        <source>ввод параметров</source>
        <translation>parameters</translation>
    </message>
    <message>
        <source>расчет настройки</source>
        <translation>tuning</translation>
    </message>
    <message>
        <source>подстройка регуляторов</source>
        <translation>regulator adjustment</translation>
    </message>
    <message>
        <source>интегрирование</source>
        <translation>integration</translation>
    </message>
</context>
<context>
    <name>keldan::param</name>
    <message>
        <source>Rя =</source>
        <translation>Ra =</translation>
    </message>
    <message>
        <source>Ом</source>
        <translation>Ohm</translation>
    </message>
    <message>
        <source>Тэ =</source>
        <translation>Te =</translation>
    </message>
    <message>
        <source>с</source>
        <translation>s</translation>
    </message>
    <message>
        <source>Кm =</source>
        <translation>Km =</translation>
    </message>
    <message>
        <source>Н*м/А</source>
        <translation>N*m/A</translation>
    </message>
    <message>
        <source>В*с/рад</source>
        <translation>V*s/rad</translation>
    </message>
    <message>
        <source>Kт =</source>
        <translation>Kt =</translation>
    </message>
    <message>
        <source>В/А</source>
        <translation>V/A</translation>
    </message>
    <message>
        <source>Kс =</source>
        <translation>Kc =</translation>
    </message>
    <message>
        <source>Jд =</source>
        <translation>Jd =</translation>
    </message>
    <message>
        <source>кг*м^2</source>
        <translation>kg*m^2</translation>
    </message>
    <message>
        <source>J&apos;н =</source>
        <translation>J&apos;n =</translation>
    </message>
    <message>
        <source>Upс =</source>
        <translation>Upc =</translation>
    </message>
    <message>
        <source>рад/с</source>
        <translation>rad/s</translation>
    </message>
    <message>
        <source>Upп=</source>
        <translation>Upp =</translation>
    </message>
    <message>
        <source>рад</source>
        <translation>rad</translation>
    </message>
    <message>
        <source>Iред =</source>
        <translation>Ired =</translation>
    </message>
    <message>
        <source>Н*м/рад</source>
        <translation>N*m/rad</translation>
    </message>
    <message>
        <source>Н*м*с/рад</source>
        <translation>N*m*s/rad</translation>
    </message>
    <message>
        <source>Upт =</source>
        <translation>Upt =</translation>
    </message>
    <message>
        <source>А</source>
        <translation>A</translation>
    </message>
    <message>
        <source>M&apos;в =</source>
        <translation>M&apos;v =</translation>
    </message>
    <message>
        <source>Н*м</source>
        <translation>N*m</translation>
    </message>
    <message>
        <source>Mск =</source>
        <translation>Msk =</translation>
    </message>
</context>
<context>
    <name>keldan::setting</name>
    <message>
        <source>Kрт =</source>
        <translation>Kpt =</translation>
    </message>
    <message>
        <source>Tт =</source>
        <translation>Tt =</translation>
    </message>
    <message>
        <source>Kрс =</source>
        <translation>Kpc =</translation>
    </message>
    <message>
        <source>Tс =</source>
        <translation>Tc =</translation>
    </message>
    <message>
        <source>Kрп =</source>
        <translation>Kpp =</translation>
    </message>
    <message>
        <source>Kpп</source>
        <translation>Kpp</translation>
    </message>
    <message>
        <source>Tп =</source>
        <translation>Tp =</translation>
    </message>
    <message>
        <source>Частота среза скоростного контура</source>
        <translation>Crossover frequency of the speed loop</translation>
    </message>
    <message>
        <source>рад/с</source>
        <translation>rad/s</translation>
    </message>
    <message>
        <source>частоты среза скоростного контура</source>
        <translation>of the speed loop crossover frequency</translation>
    </message>
    <message>
        <source>Частота колебаний упругой нагрузки</source>
        <translation>Oscillation frequency of the elastic load</translation>
    </message>
    <message>
        <source>Добротность</source>
        <translation>Quality factor</translation>
    </message>
    <message>
        <source>добротности</source>
        <translation>of the quality factor</translation>
    </message>
    <message>
        <source>Ошибка</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>рад</source>
        <translation>rad</translation>
    </message>
    <message>
        <source>ошибки</source>
        <translation>of the error</translation>
    </message>
    <message>
        <source>Макс. скорость</source>
        <translation>Max. speed</translation>
    </message>
    <message>
        <source>рад/c</source>
        <translation>rad/s</translation>
    </message>
    <message>
        <source>Макс. ускорение</source>
        <translation>Max. acceleration</translation>
    </message>
    <message>
        <source>рад/с^2</source>
        <translation>rad/s^2</translation>
    </message>
    <message>
        <source>макс. ускорения</source>
        <translation>of the max. acceleration</translation>
    </message>
    <message>
        <source>Частота среза</source>
        <translation>Crossover frequency</translation>
    </message>
    <message>
        <source>частоты среза</source>
        <translation>of the crossover frequency</translation>
    </message>
    <message>
        <source>Показатель колебательности</source>
        <translation>Oscillation index</translation>
    </message>
    <message>
        <source>показателя колебательности</source>
        <translation>of the oscillation index</translation>
    </message>
    <message>
        <source>Mп</source>
        <translation>Mp</translation>
    </message>
</context>
<context>
    <name>std</name>
    <message>
        <source>ключ setup.SpeedTuneKind: </source>
        <translation>key setup.SpeedTuneKind: </translation>
    </message>
    <message>
        <source>критерия &quot;</source>
        <translation>the criterion &quot;</translation>
    </message>
    <message>
        <source>&quot; нет в списке; </source>
        <translation>&quot; is not in the list; </translation>
    </message>
    <message>
        <source>в этой настройке список критериев</source>
        <translation>in this setup the list of criteria</translation>
    </message>
    <message>
        <source> пуст.</source>
        <translation> is empty.</translation>
    </message>
    <message>
        <source> содержит только</source>
        <translation> holds only</translation>
    </message>
    <message>
        <source>: текст &quot;</source>
        <translation>: the text &quot;</translation>
    </message>
    <message>
        <source>&quot; не принят: </source>
        <translation>&quot; is not accepted: </translation>
    </message>
    <message>
        <source>: значение должно быть числом.</source>
        <translation>: the value must be a number.</translation>
    </message>
    <message>
        <source>файл исследования больше </source>
        <translation>the study file is larger than </translation>
    </message>
    <message>
        <source> МБ.</source>
        <translation> MB.</translation>
    </message>
    <message>
        <source>вариант </source>
        <translation>variant </translation>
    </message>
    <message>
        <source>значение точки не является числом.</source>
        <translation>the point&apos;s value is not a number.</translation>
    </message>
    <message>
        <source>значение </source>
        <translation>the value </translation>
    </message>
    <message>
        <source> по модулю больше наибольшего допустимого (3.4e+38).</source>
        <translation> exceeds the largest allowed magnitude (3.4e+38).</translation>
    </message>
    <message>
        <source> округляется до 0.</source>
        <translation> rounds to 0.</translation>
    </message>
    <message>
        <source>интегрирование</source>
        <translation>integration</translation>
    </message>
    <message>
        <source>нет</source>
        <translation>none</translation>
    </message>
    <message>
        <source> при t = </source>
        <translation> at t = </translation>
    </message>
    <message>
        <source> с</source>
        <translation> s</translation>
    </message>
    <message>
        <source>Критерий настройки (</source>
        <translation>Tuning criterion (</translation>
    </message>
    <message>
        <source>1 / (полоса пропускания * параметр интегрирования)</source>
        <translation>1 / (bandwidth * integration parameter)</translation>
    </message>
    <message>
        <source> / параметр интегрирования</source>
        <translation> / integration parameter</translation>
    </message>
    <message>
        <source>Контур положения</source>
        <translation>Position loop</translation>
    </message>
    <message>
        <source>код ошибки </source>
        <translation>error code </translation>
    </message>
    <message>
        <source>Тэ + Ty</source>
        <translation>Te + Ty</translation>
    </message>
    <message>
        <source>Mск - 1</source>
        <translation>Msk - 1</translation>
    </message>
    <message>
        <source>полосы пропускания</source>
        <translation>of the bandwidth</translation>
    </message>
    <message>
        <source>коэффициента усиления токового контура</source>
        <translation>of the current loop gain</translation>
    </message>
    <message>
        <source>коэффициента усиления токового контура, умноженного на Tm</source>
        <translation>of the current loop gain times Tm</translation>
    </message>
    <message>
        <source>коэффициента усиления скоростного контура</source>
        <translation>of the speed loop gain</translation>
    </message>
    <message>
        <source>(Tm + Ty)^2 &gt; 2*Tm*(Тэ + Ty)</source>
        <translation>(Tm + Ty)^2 &gt; 2*Tm*(Te + Ty)</translation>
    </message>
    <message>
        <source>коэффициента усиления контура положения</source>
        <translation>of the position loop gain</translation>
    </message>
    <message>
        <source>1 - макс. ускорение/(ошибка*частота среза^2)</source>
        <translation>1 - max. acceleration/(error*crossover frequency^2)</translation>
    </message>
    <message>
        <source>добротность &gt; 0</source>
        <translation>quality factor &gt; 0</translation>
    </message>
    <message>
        <source>макс. скорость/ошибка &gt; 0</source>
        <translation>max. speed/error &gt; 0</translation>
    </message>
    <message>
        <source>частота среза &gt; 0</source>
        <translation>crossover frequency &gt; 0</translation>
    </message>
    <message>
        <source>Установившееся значение, </source>
        <translation>Steady-state value, </translation>
    </message>
    <message>
        <source>Задание, </source>
        <translation>Reference, </translation>
    </message>
    <message>
        <source>Статическая ошибка, %</source>
        <translation>Steady-state error, %</translation>
    </message>
    <message>
        <source>Перерегулирование, %</source>
        <translation>Overshoot, %</translation>
    </message>
    <message>
        <source>Пик, </source>
        <translation>Peak, </translation>
    </message>
    <message>
        <source>Время нарастания 10–90 %, с</source>
        <translation>Rise time 10–90 %, s</translation>
    </message>
    <message>
        <source>Время установления ±5 %, с</source>
        <translation>Settling time ±5 %, s</translation>
    </message>
    <message>
        <source>Время установления ±2 %, с</source>
        <translation>Settling time ±2 %, s</translation>
    </message>
    <message>
        <source>Наибольшее отклонение под нагрузкой, </source>
        <translation>Largest deviation under load, </translation>
    </message>
    <message>
        <source>Наибольшее отклонение под нагрузкой, %</source>
        <translation>Largest deviation under load, %</translation>
    </message>
    <message>
        <source>Время восстановления ±2 %, с</source>
        <translation>Recovery time ±2 %, s</translation>
    </message>
    <message>
        <source>Наибольший ток Iя, А</source>
        <translation>Largest current Ia, A</translation>
    </message>
    <message>
        <source>Наибольшее напряжение Uя, В</source>
        <translation>Largest voltage Ua, V</translation>
    </message>
    <message>
        <source>Работа токоограничения, с</source>
        <translation>Current limiting active, s</translation>
    </message>
    <message>
        <source>Работа ограничения скорости, с</source>
        <translation>Speed limiting active, s</translation>
    </message>
    <message>
        <source>Tt, с</source>
        <translation>Tt, s</translation>
    </message>
    <message>
        <source>Tc, с</source>
        <translation>Tc, s</translation>
    </message>
    <message>
        <source>Tp, с</source>
        <translation>Tp, s</translation>
    </message>
    <message>
        <source>Wcs, рад/с</source>
        <translation>Wcs, rad/s</translation>
    </message>
    <message>
        <source>Wn, рад/с</source>
        <translation>Wn, rad/s</translation>
    </message>
    <message>
        <source>Частота среза ωср, рад/с</source>
        <translation>Crossover frequency ωc, rad/s</translation>
    </message>
    <message>
        <source>Запас по фазе, град</source>
        <translation>Phase margin, deg</translation>
    </message>
    <message>
        <source>Запас по амплитуде, дБ</source>
        <translation>Gain margin, dB</translation>
    </message>
    <message>
        <source>Полоса пропускания (−3 дБ), рад/с</source>
        <translation>Bandwidth (−3 dB), rad/s</translation>
    </message>
    <message>
        <source>Резонансный пик Mr</source>
        <translation>Resonant peak Mr</translation>
    </message>
    <message>
        <source>, рад/с</source>
        <translation>, rad/s</translation>
    </message>
</context>
</TS>
