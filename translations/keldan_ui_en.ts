<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ru">
<context>
    <name>AboutBox</name>
    <message>
        <source>&lt;b&gt;Программный комплекс &apos;Келдан&apos;&lt;/b&gt;&lt;br&gt;&lt;br&gt;автоматизированного исследования и моделирования&lt;br&gt;электроприводов роботов, построенных по трехконтурной&lt;br&gt;схеме подчиненного регулирования</source>
        <translation>&lt;b&gt;KELDAN software package&lt;/b&gt;&lt;br&gt;&lt;br&gt;for the computer-aided study and simulation&lt;br&gt;of robot electric drives built on&lt;br&gt;the three-loop cascade control scheme</translation>
    </message>
    <message>
        <source>Версия 2.05</source>
        <translation>Version 2.05</translation>
    </message>
    <message>
        <source>Вопросы и предложения по работе комплекса
направляйте его разработчикам.</source>
        <translation>Please send questions and suggestions
about the package to its developers.</translation>
    </message>
</context>
<context>
    <name>AnalysisDialogs</name>
    <message>
        <source>Показатель</source>
        <translation>Figure</translation>
    </message>
    <message>
        <source>По критерию</source>
        <translation>By the criterion</translation>
    </message>
    <message>
        <source>Процесс</source>
        <translation>Transient</translation>
    </message>
    <message>
        <source>Частотные характеристики</source>
        <translation>Frequency response</translation>
    </message>
    <message>
        <source>&amp;Контур:</source>
        <translation>&amp;Loop:</translation>
    </message>
    <message>
        <source>&amp;разомкнутый</source>
        <translation>&amp;open</translation>
    </message>
    <message>
        <source>&amp;замкнутый</source>
        <translation>&amp;closed</translation>
    </message>
    <message>
        <source>Расчет</source>
        <translation>Computed</translation>
    </message>
</context>
<context>
    <name>BodeView</name>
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
        <source>ωср = %1</source>
        <translation>ωc = %1</translation>
    </message>
    <message>
        <source>ΔL = %1 дБ</source>
        <translation>ΔL = %1 dB</translation>
    </message>
    <message>
        <source>ωп = %1 (−3 дБ)</source>
        <translation>ωb = %1 (−3 dB)</translation>
    </message>
</context>
<context>
    <name>DialogButtons</name>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Справка</source>
        <translation>Help</translation>
    </message>
</context>
<context>
    <name>HelpFigures</name>
    <message>
        <source>0 дБ</source>
        <translation>0 dB</translation>
    </message>
    <message>
        <source>Переходная функция 1/(2Tμ²p² + 2Tμp + 1)</source>
        <translation>Step response 1/(2Tμ²p² + 2Tμp + 1)</translation>
    </message>
    <message>
        <source>Переходные функции (синяя — с фильтром)</source>
        <translation>Step responses (blue: with the filter)</translation>
    </message>
    <message>
        <source>σ = %1 %, пик при %2·Tμ</source>
        <translation>σ = %1 %, peak at %2·Tμ</translation>
    </message>
    <message>
        <source>    установление ±2 %: %1·Tμ</source>
        <translation>    settling to ±2 %: %1·Tμ</translation>
    </message>
    <message>
        <source>без фильтра: </source>
        <translation>without the filter: </translation>
    </message>
    <message>
        <source>с фильтром: </source>
        <translation>with the filter: </translation>
    </message>
    <message>
        <source>ЛАХ разомкнутого контура 1/(2Tμp(Tμp + 1))</source>
        <translation>Open-loop magnitude 1/(2Tμp(Tμp + 1))</translation>
    </message>
    <message>
        <source>ЛАХ: (4Tμp + 1)/(8Tμ²p²(Tμp + 1))</source>
        <translation>Magnitude: (4Tμp + 1)/(8Tμ²p²(Tμp + 1))</translation>
    </message>
    <message>
        <source>частота среза %1/Tμ (асимптота: 0,5/Tμ)</source>
        <translation>crossover frequency %1/Tμ (asymptote: 0.5/Tμ)</translation>
    </message>
    <message>
        <source>запас по фазе %1°</source>
        <translation>phase margin %1°</translation>
    </message>
    <message>
        <source>Годографы W(jω) и M-окружности</source>
        <translation>Nyquist curves W(jω) and M-circles</translation>
    </message>
    <message>
        <source>|Φ(jω)| замкнутого контура</source>
        <translation>Closed-loop |Φ(jω)|</translation>
    </message>
    <message>
        <source>ЛАХ контура положения (контур скорости принят за 1)</source>
        <translation>Position loop magnitude (the speed loop taken as 1)</translation>
    </message>
    <message>
        <source>ω, рад/с</source>
        <translation>ω, rad/s</translation>
    </message>
    <message>
        <source>П: D/p, D = Kv = 20 1/с — 0 дБ на ω = D</source>
        <translation>P: D/p, D = Kv = 20 1/s, 0 dB at ω = D</translation>
    </message>
    <message>
        <source>ПИ: Kε(Tп·p + 1)/p², Kε = A/e = 10000 1/с², Tп = 0,021 с</source>
        <translation>PI: Kε(Tp·p + 1)/p², Kε = A/e = 10000 1/s², Tp = 0.021 s</translation>
    </message>
    <message>
        <source>Kε/ω² проходит 0 дБ на √Kε = 100 рад/с;</source>
        <translation>Kε/ω² crosses 0 dB at √Kε = 100 rad/s;</translation>
    </message>
    <message>
        <source>ωп = Kε·Tп = %1, |W| = 1 на %2 рад/с</source>
        <translation>ωp = Kε·Tp = %1, |W| = 1 at %2 rad/s</translation>
    </message>
    <message>
        <source>ωс/3 = 212 рад/с</source>
        <translation>Wcs/3 = 212 rad/s</translation>
    </message>
    <message>
        <source>Контур скорости исходного варианта: скачок задания</source>
        <translation>Speed loop of the start-up variant: a reference step</translation>
    </message>
    <message>
        <source>t, мс</source>
        <translation>t, ms</translation>
    </message>
    <message>
        <source>критерий (Tμ = 2·Ty)</source>
        <translation>criterion (Tμ = 2·Ty)</translation>
    </message>
    <message>
        <source>модель, Kw = 10⁻⁶</source>
        <translation>model, Kw = 10⁻⁶</translation>
    </message>
    <message>
        <source>модель, Kw = 1,86</source>
        <translation>model, Kw = 1.86</translation>
    </message>
    <message>
        <source>Upп</source>
        <translation>Upp</translation>
    </message>
    <message>
        <source>РП</source>
        <translation>PR</translation>
    </message>
    <message>
        <source>РС</source>
        <translation>SR</translation>
    </message>
    <message>
        <source>РТ</source>
        <translation>CR</translation>
    </message>
    <message>
        <source>Uя</source>
        <translation>Ua</translation>
    </message>
    <message>
        <source>(1/Rя)/(Тэ·p + 1)</source>
        <translation>(1/Ra)/(Te·p + 1)</translation>
    </message>
    <message>
        <source>Iя</source>
        <translation>Ia</translation>
    </message>
    <message>
        <source>Кm</source>
        <translation>Km</translation>
    </message>
    <message>
        <source>− Mн</source>
        <translation>− Mn</translation>
    </message>
    <message>
        <source>Kт</source>
        <translation>Kt</translation>
    </message>
    <message>
        <source>Kс</source>
        <translation>Kc</translation>
    </message>
    <message>
        <source>единичная обратная связь по углу вала двигателя</source>
        <translation>unit feedback of the motor shaft angle</translation>
    </message>
</context>
<context>
    <name>HelpViewer</name>
    <message>
        <source>Справка — %1</source>
        <translation>Help — %1</translation>
    </message>
    <message>
        <source>&lt; &amp;Назад</source>
        <translation>&lt; &amp;Back</translation>
    </message>
    <message>
        <source>&amp;Вперед &gt;</source>
        <translation>&amp;Forward &gt;</translation>
    </message>
    <message>
        <source>&amp;Содержание</source>
        <translation>&amp;Contents</translation>
    </message>
    <message>
        <source>Раздел справки %1 не найден; открыто содержание.</source>
        <translation>Help topic %1 was not found; the contents are shown.</translation>
    </message>
</context>
<context>
    <name>LanguageMenu</name>
    <message>
        <source>Как в системе / As the system</source>
        <translation>Как в системе / As the system</translation>
    </message>
    <message>
        <source>Русский</source>
        <translation>Русский</translation>
    </message>
    <message>
        <source>Язык / Language</source>
        <translation>Язык / Language</translation>
    </message>
    <message>
        <source>Язык окна сменится при следующем запуске программы.
The window&apos;s language changes when the program is started again.</source>
        <translation>Язык окна сменится при следующем запуске программы.
The window&apos;s language changes when the program is started again.</translation>
    </message>
</context>
<context>
    <name>ProgressDialog</name>
    <message>
        <source>Интегрирование</source>
        <translation>Integration</translation>
    </message>
    <message>
        <source>Идет расчет переходного процесса...</source>
        <translation>Computing the transient...</translation>
    </message>
</context>
<context>
    <name>QtConversation</name>
    <message>
        <source>Да</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>Нет</source>
        <translation>No</translation>
    </message>
</context>
<context>
    <name>SetupDialogWidget</name>
    <message>
        <source>Ввод настройки</source>
        <translation>Setup</translation>
    </message>
    <message>
        <source>Контур положения</source>
        <translation>Position loop</translation>
    </message>
    <message>
        <source>Контур тока</source>
        <translation>Current loop</translation>
    </message>
    <message>
        <source>Внешний момент</source>
        <translation>External torque</translation>
    </message>
    <message>
        <source>Упругая нагрузка</source>
        <translation>Elastic load</translation>
    </message>
    <message>
        <source>Регулятор тока</source>
        <translation>Current regulator</translation>
    </message>
    <message>
        <source>Скоростной регулятор</source>
        <translation>Speed regulator</translation>
    </message>
    <message>
        <source>Настройка рег-ра ск-ти на</source>
        <translation>Speed regulator tuned to</translation>
    </message>
    <message>
        <source>Токоограничение</source>
        <translation>Current limiting</translation>
    </message>
    <message>
        <source>Ограничение скорости</source>
        <translation>Speed limiting</translation>
    </message>
</context>
</TS>
