/*
 * Finds the program's texts by number and gives them in Russian or English. A number leads by
 * binary search to a Russian text in kStrings; for English, that text is itself the key of a
 * second binary search, in EnglishTexts. The language in force is one shared value, gLanguage,
 * read by the one-argument LoadString and by both forms of Translated, while the two-argument
 * LoadString uses only what its caller passes. LocaleTextLanguage works out a language from the
 * environment but does not put it in force: its result has to be handed to SetTextLanguage.
 */
#include "resources/StringTable.h"

#include "resources/EnglishTexts.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <utility>

namespace keldan {
namespace {

// One row of the table: a number and its Russian text. The English form is not kept here, because
// it is found by the text and not by the number. Two rows with equal texts, such as 1202 and 1206,
// therefore share one English form, and giving them different ones requires the Russian texts to
// differ first.
struct Entry {
    // The search key. Gaps are allowed, as between 1208 and 1215, but a new row must go in at its
    // place in the order and not at the end of its topic.
    int id;
    // Every byte counts, line ends and double spaces included, because the whole text is the key
    // for EnglishForm. After an edit here the old key in EnglishTexts no longer matches, and the
    // English program shows the Russian text until the key is changed too. Many texts are also
    // printf formats: 1407 holds a "%ld" and 1424 a "%s" and a "%lld", so a changed conversion
    // also changes the arguments the text needs, and the English form has to take the same ones in
    // the same order.
    std::string_view text;
};

// Sorted by id. Several texts mix Latin letters into Cyrillic words (the K of "Kрт", the p of
// "Upт"); those letters are part of the texts and must stay as they are.
constexpr Entry kStrings[] = {
    {1201, KELDAN_TEXT("ПИ-регулятор")},
    {1202, KELDAN_TEXT("П-регулятор")},
    {1203, KELDAN_TEXT("пок-ль колебательности")},
    {1204, KELDAN_TEXT("модульный оптимум")},
    {1205, KELDAN_TEXT("симметричный оптимум")},
    {1206, KELDAN_TEXT("П-регулятор")},
    {1207, KELDAN_TEXT("Релейный регулятор")},
    {1208, KELDAN_TEXT("ПИ-регулятор")},
    {1215, KELDAN_TEXT("У Вас нет контура тока (Кт = 0).")},
    {1216, KELDAN_TEXT("У Вас П-регулятор в контуре тока")},
    {1217, KELDAN_TEXT("У Вас ПИ-регулятор в контуре тока.")},
    {1218, KELDAN_TEXT("У Вас релейный регулятор в контуре тока.")},
    {1219, KELDAN_TEXT("У Вас нет ограничения тока.")},
    {1220, KELDAN_TEXT("Ограничение тока =  %7.7f A.")},
    {1221, KELDAN_TEXT("У Вас П-регулятор в контуре скорости.")},
    {1222, KELDAN_TEXT("У Вас ПИ-регулятор в контуре скорости.")},
    {1223, KELDAN_TEXT("Контур скорости настроен на модульный оптимум (Мск = 1).")},
    {1224, KELDAN_TEXT("Контур скорости настроен на модульный оптимум (Мск = 1).")},
    {1225, KELDAN_TEXT("Контур скорости настроен на показатель колебательности (Мск = %f).")},
    {1226, KELDAN_TEXT("Контур скорости настроен на ")},
    {1227, KELDAN_TEXT("показатель колебательности (Мск = %7.7f).")},
    {1228, KELDAN_TEXT("модульный оптимум (Мск = 1).")},
    {1229, KELDAN_TEXT("Контур скорости настроен на ")},
    {1230, KELDAN_TEXT("показатель колебательности (Мск = %7.7f).")},
    {1231, KELDAN_TEXT("симметричный оптимум (Мск = 2).")},
    {1232, KELDAN_TEXT("У Вас нет контура положения.")},
    {1233, KELDAN_TEXT("Величина заданной скорости Upc = %7.7f рад/с.")},
    {1234, KELDAN_TEXT("У Вас ПИ-регулятор в контуре положения.")},
    {1235, KELDAN_TEXT("У Вас П-регулятор в контуре положения.")},
    {1236, KELDAN_TEXT("У Вас нет ограничения скорости")},
    {1237, KELDAN_TEXT("Ограничение скорости")},
    {1238, KELDAN_TEXT("Передаточное отношение редуктора Iред = %7.7f.")},
    {1239, KELDAN_TEXT("Величина заданного положения Upп = %7.7f.")},
    {1240, KELDAN_TEXT("Нагрузка - абсолютно жесткая.")},
    {1241, KELDAN_TEXT("Нагрузка - упругая.")},
    {1242, KELDAN_TEXT("Передаточное отношение редуктора Iред = %7.7f.")},
    {1243, KELDAN_TEXT("Коэффициент жесткости упругой нагрузки = %7.7f Нм/рад.")},
    {1244, KELDAN_TEXT("Коэффициент потерь в механической передаче = %7.7f Нмс/рад.")},
    {1245, KELDAN_TEXT("Внешний момент отключен.")},
    {1246, KELDAN_TEXT("Величина внешнего момента Мв = %7.7f Нм.")},
    {1250, KELDAN_TEXT("Внимание")},
    {1251, KELDAN_TEXT("Информация")},
    {1252, KELDAN_TEXT("Рассчитывать настройку ?")},
    {1253, KELDAN_TEXT("Приведенный момент инерции Jp = %7.7f кг*м^2\r\n")},
    {1254, KELDAN_TEXT("Электромеханическая постоянная времени Tm = %7.7f c")},
    {1255, KELDAN_TEXT("Нет контура тока.\r\n")},
    {1256, KELDAN_TEXT("П-регулятор скорости (РС).\r\n")},
    {1257, KELDAN_TEXT("Коэффициент усиления РС Kpc = %7.7f.")},
    {1258, KELDAN_TEXT("ПИ-регулятор скорости (РС).\r\n")},
    {1259, KELDAN_TEXT("Коэффициент усиления РС Kpc = %7.7f.\r\n")},
    {1260, KELDAN_TEXT("Постоянная времени РС Tc = %7.7f с.")},
    {1261, KELDAN_TEXT("Релейный регулятор тока.\r\n")},
    {1262, KELDAN_TEXT("Нет смысла говорить о коэффициенте\r\n")},
    {1263, KELDAN_TEXT("усиления и постоянной времени PT.\r\n")},
    {1264, KELDAN_TEXT("П-регулятор тока (РТ).\r\n")},
    {1265, KELDAN_TEXT("Коэффициент усиления РТ Kрт = %7.7f.\r\n")},
    {1266, KELDAN_TEXT("ПИ-регулятор тока (РТ).\r\n")},
    {1267, KELDAN_TEXT("Коэффициент усиления РТ Kрт = %7.7f.\r\n")},
    {1268, KELDAN_TEXT("Постоянная времени РТ Tт = %7.7f с.\r\n")},
    {1269, KELDAN_TEXT("П-регулятор скорости (РС).\r\n")},
    {1270, KELDAN_TEXT("Коэффициент усиления РС Kpc = %7.7f.\r\n")},
    {1271, KELDAN_TEXT("ПИ-регулятор скорости (РС).\r\n")},
    {1272, KELDAN_TEXT("Коэффициент усиления РС Kpc = %7.7f.\r\n")},
    {1273, KELDAN_TEXT("Постоянная времени РС Tc = %7.7f с.\r\n")},
    {1274, KELDAN_TEXT("У Вас будет П-регулятор в контуре положения.\r\n")},
    {1275, KELDAN_TEXT("Коэффициент усиления регулятора положения Kрп = %7.7f\r\n")},
    {1276, KELDAN_TEXT("Частота среза скоростного контура = %7.7f рад/с.\n\r")},
    {1277, KELDAN_TEXT("Частота колебаний упругой нагрузки = %7.7f рад/с.\n\r")},
    {1278, KELDAN_TEXT("Величина добротности д.б. не более 1/3 от величины\n\r")},
    {1279, KELDAN_TEXT("частоты среза скоростного контура т.е. %7.7f рад/с.\n\r")},
    {1280, KELDAN_TEXT("А также не более 1/2 от величины частоты колебаний\r\n")},
    {1281, KELDAN_TEXT("упругой нагрузки, т.е не более %7.7f рад/с\r\n")},
    {1282, KELDAN_TEXT("для исключения взаимовлияния контуров.\r\n")},
    {1283, KELDAN_TEXT("Добротность = %7.7f.\r\n")},
    {1284, KELDAN_TEXT("Вас спасет только ПИ-регулятор в контуре положения,\r\n")},
    {1285, KELDAN_TEXT("но для расчета нужны дополнительные данные.")},
    {1286, KELDAN_TEXT("Показатель колебательности = %7.7f.\r\n")},
    {1287, KELDAN_TEXT("У Вас будет ПИ-регулятор в контуре положения.\r\n")},
    {1288, KELDAN_TEXT("Коэффициент усиления регулятора положения Kpп = %7.7f.\r\n")},
    {1289, KELDAN_TEXT("Постоянная времени регулятора положения Tп = %7.7f с.\r\n")},
    {1290, KELDAN_TEXT("Частота среза скоростного контура = %7.7f рад/с.\n\r")},
    {1291, KELDAN_TEXT("Частота колебаний упругой нагрузки = %7.7f рад/с.\n\r")},
    {1292, KELDAN_TEXT("Показатель колебательности = %7.7f.\r\n")},
    {1293, KELDAN_TEXT("Для устойчивости и стабильности работы системы\r\n")},
    {1294, KELDAN_TEXT("диапазон величины показателя колебательности ]1..1.3].\r\n")},
    {1295, KELDAN_TEXT("Увеличьте частоту среза или рассчитайте\r\n")},
    {1296, KELDAN_TEXT("систему по показателю колебательности.\r\n")},
    {1297, KELDAN_TEXT("Частота среза  контура положения = %7.7f рад/с.\n\r")},
    {1298, KELDAN_TEXT("У Вас  ПИ-регулятор в контуре положения.\r\n")},
    {1299, KELDAN_TEXT("Коэффициент усиления регулятора положения Kpп = %7.7f.\r\n")},
    {1300, KELDAN_TEXT("Постоянная времени регулятора положения Tп = %7.7f с.\r\n")},
    {1301, KELDAN_TEXT("Частота среза скоростного контура = %7.7f рад/с.\n\r")},
    {1302, KELDAN_TEXT("Частота колебаний упругой нагрузки = %7.7f рад/с.\n\r")},
    {1311, KELDAN_TEXT("Uрс")},
    {1312, KELDAN_TEXT("Upт")},
    {1313, KELDAN_TEXT("Uя")},
    {1314, KELDAN_TEXT("Iя")},
    {1315, KELDAN_TEXT("Ск.")},
    {1316, KELDAN_TEXT("Уг.")},
    {1317, KELDAN_TEXT("Ск.н.")},
    {1318, KELDAN_TEXT("Уг.н.")},
    {1319, KELDAN_TEXT("Напряжение на входе рег-ра ск-ти")},
    {1320, KELDAN_TEXT("Напряжение на входе рег-ра тока")},
    {1321, KELDAN_TEXT("Напряжение якоря двигателя")},
    {1322, KELDAN_TEXT("Ток в якоре двигателя")},
    {1323, KELDAN_TEXT("Скорость вала двигателя")},
    {1324, KELDAN_TEXT("Угол поворота вала двигателя")},
    {1325, KELDAN_TEXT("Скорость упругой нагрузки")},
    {1326, KELDAN_TEXT("Угол поворота упругой нагрузки")},
    {1327, KELDAN_TEXT("Time")},
    {1331, KELDAN_TEXT("Программный комплекс 'Келдан'")},
    {1332, KELDAN_TEXT("Теперь вы можете подстроить регуляторы или проинтегрировать систему.")},
    {1333, KELDAN_TEXT("Система проинтегрирована.")},
    {1334, KELDAN_TEXT("Результаты сохранены в файле 'Keldan.res'.")},
    {1401, KELDAN_TEXT("Величина %s равна нулю или не является числом.\r\n")},
    {1402, KELDAN_TEXT("Расчет настройки невозможен.")},
    {1403, KELDAN_TEXT("Интегрирование невозможно.")},
    {1404, KELDAN_TEXT("Шаг интегрирования (%s) не является положительным числом.\r\n")},
    {1405, KELDAN_TEXT("Время интегрирования не является конечным числом.\r\n")},
    {1406,
     KELDAN_TEXT(
         "Шаг интегрирования слишком мал для времени интегрирования: время перестает расти.\r\n")},
    {1407, KELDAN_TEXT("Число шагов интегрирования больше %ld.\r\n")},
    {1410,
     KELDAN_TEXT(
         "Интегрирование расходится: к моменту %.6g с переменные системы перестали быть конечными "
         "числами.\r\nНужен меньший шаг интегрирования (больший параметр интегрирования).\r\n"
         "Таблица результатов не изменена.")},
    {1412, KELDAN_TEXT("Величина %s не является конечным числом.\r\n")},
    {1420,
     KELDAN_TEXT("Не удается открыть файл результатов '%s':\r\n%s.\r\nРезультаты не сохранены.")},
    {1421, KELDAN_TEXT("Не удается записать результаты в файл '%s':\r\n%s.\r\nРезультаты не "
                       "сохранены, файл остался "
                       "прежним.")},
    {1422, KELDAN_TEXT("Не удается записать результаты в файл '%s':\r\n%s.\r\nВ конце файла мог "
                       "остаться неполный "
                       "раздел.")},
    {1423,
     KELDAN_TEXT(
         "Ошибка при закрытии файла результатов '%s':\r\n%s.\r\nРезультаты могли сохраниться не "
         "полностью.")},
    {1424,
     KELDAN_TEXT(
         "В конце файла результатов '%s' остался неполный раздел прерванного сохранения (%lld "
         "байт).\r\nОн удален; разделы перед ним сохранены.")},
    {1425, KELDAN_TEXT("Результаты не сохранены.")},
    {1430,
     KELDAN_TEXT(
         "Поле '%s': текст '%s' не принят: %s.\r\nВведите одно число в десятичной записи, с точкой "
         "или запятой: например, 2.53 или 2,53.")},
    {1431, KELDAN_TEXT("в поле нет числа")},
    {1432, KELDAN_TEXT("это не число")},
    {1433, KELDAN_TEXT("после числа стоят другие знаки")},
    {1434, KELDAN_TEXT("шестнадцатеричная запись не принимается")},
    {1435, KELDAN_TEXT("это не конечное число")},
    {1436, KELDAN_TEXT("число по модулю больше наибольшего допустимого (3.4e+38)")},
    {1437,
     KELDAN_TEXT(
         "число не равно нулю, но по модулю меньше наименьшего допустимого (1.4e-45) и стало бы "
         "нулем")},
    {1440, KELDAN_TEXT("Величина %s = %7.7f отрицательна.\r\n")},
    {1441,
     KELDAN_TEXT(
         "Показатель колебательности %s = %7.7f должен быть больше 1:\r\nпо определению он не "
         "меньше 1, а при 1 настройка по нему не определена.\r\n")},
    {1442, KELDAN_TEXT(
               "Настройка %s = %7.7f не годится: ее формула верна только при условии\r\n%s.\r\n")},
    {1443, KELDAN_TEXT("Время интегрирования %7.7f с не является положительным числом.\r\n")},
    {1444,
     KELDAN_TEXT(
         "Интегрирование расходится: к моменту %.6g с величина \"%s\" по модулю превысила %.6g\r\n"
         "(в миллион раз больше наибольшего из заданий, ограничений и установившихся значений "
         "привода).\r\nНужен меньший шаг интегрирования (больший параметр интегрирования).\r\nЕсли "
         "и с ним переменные растут, неустойчива настройка регуляторов.\r\nТаблица результатов не "
         "изменена.")},
    {1460, KELDAN_TEXT("В")},
    {1461, KELDAN_TEXT("А")},
    {1462, KELDAN_TEXT("рад/с")},
    {1463, KELDAN_TEXT("рад")},
    {1464,
     KELDAN_TEXT("Интегрирование прервано.\r\nТаблица результатов не изменилась: в ней результаты "
                 "предыдущего интегрирования.")},
    {1465, KELDAN_TEXT("Интегрирование прервано.\r\nРезультатов интегрирования нет.")},
    {1470,
     KELDAN_TEXT("Углы — как в таблице результатов и на графике: на выходе редуктора (угол на валу "
                 "двигателя, деленный на Iред).")},
    {1471,
     KELDAN_TEXT(
         "Критерий настройки (контур тока): нет — релейный регулятор задается полосой реле.")},
    {1472, KELDAN_TEXT("Замкнутый контур неустойчив: его полюс %s 1/с лежит в правой "
                       "полуплоскости. Запасы, полоса "
                       "и резонансный пик не определены.")},
    {1473, KELDAN_TEXT("контур неустойчив")},
    {1474, KELDAN_TEXT("Неустойчив замкнутый %s (полюс %s 1/с в правой полуплоскости).")},
    {1500, KELDAN_TEXT("Прогон %d, вариант %d: ")},
    {1501, KELDAN_TEXT("первый прогон")},
    {1502, KELDAN_TEXT("без изменений")},
    {1503, KELDAN_TEXT(" и еще %d")},
    {1504, KELDAN_TEXT("рад/с")},
    {1505, KELDAN_TEXT("А")},
    {1506, KELDAN_TEXT("В")},
    {1507, KELDAN_TEXT("рад")},
    {1508, KELDAN_TEXT("t, с")},
    {1510, KELDAN_TEXT("Сравнение прогонов")},
    {1511, KELDAN_TEXT("Прогоны")},
    {1512, KELDAN_TEXT("Переменные")},
    {1513, KELDAN_TEXT("&Сброс масштаба")},
    {1514, KELDAN_TEXT("Рисунок &PNG...")},
    {1515, KELDAN_TEXT("Рисунок &SVG...")},
    {1516, KELDAN_TEXT("Кривые &CSV...")},
    {1517, KELDAN_TEXT("&Копировать рисунок")},
    {1518, KELDAN_TEXT("задание")},
    {1519, KELDAN_TEXT("Не удается записать файл '%s'.")},
    {1520, KELDAN_TEXT("&Сравнение прогонов")},
    {1521,
     KELDAN_TEXT(
         "Колесо - масштаб, рамка - увеличение, Ctrl+перетаскивание - сдвиг, двойной щелчок - весь "
         "прогон")},
    {1522, KELDAN_TEXT("Нет сохраненных прогонов: выполните интегрирование (F8).")},
    {1523, KELDAN_TEXT("t = %.6g с")},
    {1530, KELDAN_TEXT("&Открыть исследование…")},
    {1531, KELDAN_TEXT("Сохранить &исследование…")},
    {1532, KELDAN_TEXT("&Файл результатов…")},
    {1533, KELDAN_TEXT("Выполнить иссле&дование")},
    {1535, KELDAN_TEXT("Открыть исследование")},
    {1536, KELDAN_TEXT("Сохранить исследование")},
    {1537, KELDAN_TEXT("Файл результатов")},
    {1538, KELDAN_TEXT("Исследования (*.json)")},
    {1539, KELDAN_TEXT("Файлы результатов (*.res)")},
    {1540, KELDAN_TEXT("Все файлы (*)")},
    {1541, KELDAN_TEXT("Не удается прочитать файл исследования '%s':\r\n%s")},
    {1542, KELDAN_TEXT("Исследование не сохранено.\r\n%s")},
    {1543, KELDAN_TEXT("Исследование сохранено в файле '%s'.")},
    {1544,
     KELDAN_TEXT(
         "Исследование '%s' открыто.\r\nНастройка и параметры введены; ответы исследования стоят "
         "в диалогах как начальные значения.")},
    {1545,
     KELDAN_TEXT("Исследование выполнено: вариантов %d.\r\nРезультаты сохранены в файле '%s'.")},
    {1546, KELDAN_TEXT("Исследование выполнено не до конца.\r\n%s")},
    {1547, KELDAN_TEXT("Выполняется исследование: вариант %d из %d")},
    {1548, KELDAN_TEXT("Прервать")},
    {1549, KELDAN_TEXT("Файл '%s' не является исследованием:\r\n%s")},
    {1550, KELDAN_TEXT("Вариация параметра")},
    {1551, KELDAN_TEXT("&Вариация параметра...")},
    {1552, KELDAN_TEXT("Параметр")},
    {1553, KELDAN_TEXT("Второй параметр (сетка)")},
    {1554, KELDAN_TEXT("От")},
    {1555, KELDAN_TEXT("До")},
    {1556, KELDAN_TEXT("Число точек")},
    {1557, KELDAN_TEXT("Логарифмическая шкала")},
    {1558, KELDAN_TEXT("Показатели")},
    {1559, KELDAN_TEXT("Рассчитано точек: %d из %d")},
    {1560, KELDAN_TEXT("Вариация прервана: результата нет.")},
    {1561, KELDAN_TEXT("Таблица &CSV...")},
    {1562, KELDAN_TEXT("отказ")},
    {1563,
     KELDAN_TEXT(
         "Наведите на точку - ее значения, двойной щелчок - прогон этой точки в окне сравнения "
         "прогонов")},
    {1564, KELDAN_TEXT("Второй параметр совпадает с первым.")},
    {1565, KELDAN_TEXT("&Отмена")},
    {1566, KELDAN_TEXT("Прогон точки не выполнен: %s")},
    {1567, KELDAN_TEXT("Рассчитано точек: %d, из них отказов: %d")},
    {1570, KELDAN_TEXT("&Копировать")},
    {1571, KELDAN_TEXT("Сохранить таблицу &CSV...")},
    {1572, KELDAN_TEXT("&CSV...")},
    {1573, KELDAN_TEXT("Не удается записать таблицу в файл '%s'.")},
    {1580, KELDAN_TEXT("Частотные характеристики")},
    {1581, KELDAN_TEXT("Контур:")},
    {1582, KELDAN_TEXT("разомкнутый")},
    {1583, KELDAN_TEXT("замкнутый")},
    {1584, KELDAN_TEXT("Амплитуда, дБ")},
    {1585, KELDAN_TEXT("Фаза, град")},
    {1586, KELDAN_TEXT("ω, рад/с")},
    {1587, KELDAN_TEXT("Прогон %d: %s")},
    {1588, KELDAN_TEXT("в конфигурации прогона этого контура нет.")},
    {1589, KELDAN_TEXT("ω = %.6g рад/с")},
    {1590,
     KELDAN_TEXT(
         "Колесо - масштаб, рамка - увеличение, Ctrl+перетаскивание - сдвиг, двойной щелчок - вся "
         "полоса частот")},
    {1591, KELDAN_TEXT("Вид:")},
    {1600,
     KELDAN_TEXT(
         "Использование: keldan-batch [--report ФАЙЛ] [--csv ФАЙЛ] [--quiet] ИССЛЕДОВАНИЕ.json\n"
         "  --report ФАЙЛ  файл результатов (по умолчанию keldan.res в текущем каталоге)\n"
         "  --csv ФАЙЛ     таблица последнего варианта в формате CSV\n"
         "  --quiet        не печатать сообщения расчета\n"
         "  --figures ФАЙЛ показатели переходного процесса и частотные характеристики (JSON)\n"
         "  --bode ФАЙЛ    частотные характеристики контуров (CSV)\n"
         "  --sweep ИМЯ=НАЧАЛО:КОНЕЦ:ЧИСЛО[:log]\n"
         "                 расчет исследования в каждой точке (параметр окна параметров;\n"
         "                 несколько --sweep задают сетку, не больше 1000000 точек);\n"
         "                 отчет не пишется, --report, --csv, --figures и --bode не задаются\n"
         "  --sweep-csv ФАЙЛ строки точек (по умолчанию на стандартный вывод)\n"
         "  --threads N    потоков для точек (по умолчанию по числу ядер, не больше 1024)\n"
         "  --shard K/N    только K-я из N последовательных частей точек\n"
         "  --version      версия программы\n"
         "Файлы вывода должны быть разными, и ни один из них не может быть файлом "
         "исследования.\n")},
    {1601, KELDAN_TEXT("Неизвестный параметр командной строки: %s\n")},
    {1602, KELDAN_TEXT("%s называет файл исследования: %s. Исследование не начато.\n")},
    {1603, KELDAN_TEXT("%s и %s называют один и тот же файл: %s. Исследование не начато.\n")},
    {1604, KELDAN_TEXT("%s задается только вместе с --sweep.\n")},
    {1605, KELDAN_TEXT("--report (по умолчанию)")},
    {1606, KELDAN_TEXT("%s не задается вместе с --sweep: расчет по сетке пишет только строки "
                       "точек (--sweep-csv).\n")},
    {1607, KELDAN_TEXT("--threads %s: потоков не больше %d.\n")},
    {1608, KELDAN_TEXT("--threads %s: нужно целое число потоков не меньше 1.\n")},
    {1609, KELDAN_TEXT("--shard делит точки --sweep: без --sweep он не нужен.\n")},
    {1610, KELDAN_TEXT("Файл результатов '%s' нельзя открыть для записи: %s. Исследование не "
                       "начато.\n")},
    {1611, KELDAN_TEXT("Точка")},
    {1612, KELDAN_TEXT("Вариант")},
    {1620, KELDAN_TEXT("вариант %d: ")},
    {1621, KELDAN_TEXT("ввод параметров")},
    {1622, KELDAN_TEXT("расчет настройки")},
    {1623, KELDAN_TEXT("подстройка регуляторов")},
    {1624, KELDAN_TEXT("интегрирование")},
    {1625, KELDAN_TEXT("сохранение результатов")},
    {1626, KELDAN_TEXT("Записан файл результатов: %s\n\n")},
    {1627, KELDAN_TEXT("Файл результатов '%s' не записан на диск: %s.\n")},
    {1830, KELDAN_TEXT("модульный оптимум")},
    {1831, KELDAN_TEXT("симметричный оптимум")},
    {1832, KELDAN_TEXT("показатель колебательности")},
    {1833, KELDAN_TEXT("частота среза")},
    {1834, KELDAN_TEXT("добротность")},
    {1835, KELDAN_TEXT("частота среза и показатель колебательности")},
};

// LoadString halves the table to find an id, so the ids must ascend.
constexpr bool IdsAscend() {
    // Starts at 1 because each row is compared with the one before it. The test is ">=" and not
    // ">", so a repeated number fails as well: 1201 before 1202 passes, 1202 before 1202 does not.
    for (std::size_t i = 1; i < std::size(kStrings); ++i)
        if (kStrings[i - 1].id >= kStrings[i].id) return false;
    return true;
}
// Stops the build on a misplaced row. Without it the mistake would show only at run time: the
// binary search could pass over a number that is in the table and LoadString would return an empty
// text, and of two rows with one number only the first would be found.
static_assert(IdsAscend(), "string table ids must ascend, each once");

// The English form of a Russian text, or the text itself when it has none.
std::string_view EnglishForm(std::string_view russian) {
    // A span refers to the table without copying it, so a lookup allocates nothing.
    const auto table = EnglishTexts();
    // Finds the first entry whose Russian text is not less than the one asked for. The comparison
    // of string_views goes by unsigned bytes, which is the order EnglishTexts is sorted in; a
    // comparison by locale or without regard to case would break the search.
    const auto it = std::lower_bound(
        table.begin(), table.end(), russian,
        [](const TextTranslation& t, std::string_view key) { return t.russian < key; });
    // lower_bound also returns a position when the text is absent: the end, or the next greater
    // entry. Hence both tests, the end first, since the end must not be dereferenced. On a miss
    // the caller gets its own view back, so an untranslated text appears in Russian and not as a
    // blank.
    return (it != table.end() && it->russian == russian) ? it->english : russian;
}

}  // namespace

namespace {
// Russian holds until SetTextLanguage is first called. The initial value is a constant, set before
// any code runs, so a text loaded while other globals are being constructed already finds a valid
// language. It is atomic so that one thread may load texts while another changes the language;
// with a plain variable that would be a data race.
std::atomic<TextLanguage> gLanguage{TextLanguage::Russian};
}  // namespace

// Affects only later lookups. Texts fetched earlier are views or pointers to the old language's
// bytes and do not change, so whatever has been shown or stored must be loaded again after a
// switch.
void SetTextLanguage(TextLanguage language) {
    // Relaxed order is enough because the value stands alone: no other data is published along
    // with it, and both languages' tables are constant. Code that comes to rely on other data
    // being ready once the language has changed would need a stronger order here and in
    // CurrentTextLanguage.
    gLanguage.store(language, std::memory_order_relaxed);
}

// The value may change between two calls. Code that puts one message together from several texts
// and must not mix languages can call this once and pass the result to the two-argument LoadString
// each time.
TextLanguage CurrentTextLanguage() {
    return gLanguage.load(std::memory_order_relaxed);
}

// Gives the text for a number in the language asked for, whatever language is in force. An unknown
// number is not an error but gives an empty view. That view's data() is a null pointer, so a
// caller that hands the text on as a C string has to test for empty first. A Russian text found
// here lies in static storage and stays valid for the whole run.
std::string_view LoadString(int id, TextLanguage language) {
    const auto* end = std::end(kStrings);
    // The comparison takes a row on the left and a bare number on the right, so no dummy Entry has
    // to be built for the search.
    const auto* it = std::lower_bound(std::begin(kStrings), end, id,
                                      [](const Entry& e, int key) { return e.id < key; });
    // For a number that falls in a gap the search stops at the next greater row: 1209 leads to
    // 1215, and only the comparison of the ids shows that it was not found. A number above the
    // last one, 1835, leads to the end, which the first test catches before the row is read.
    if (it == end || it->id != id) return {};
    // Russian needs no second search, since the table already holds it. English is looked up by
    // the text just found and falls back to that same text when no entry matches.
    return language == TextLanguage::English ? EnglishForm(it->text) : it->text;
}

// Reads the language once per call, so a single result is never half in one language, though two
// successive calls may differ if the language is switched in between.
std::string_view LoadString(int id) {
    return LoadString(id, CurrentTextLanguage());
}

// For callers that hold the Russian text itself and not a number. The argument must point to a
// null-terminated text, because for English its length is measured to build the key. The result is
// not a new string and must not be freed: it is either an English literal or the caller's own
// pointer.
const char* Translated(const char* russian) {
    // In Russian the pointer goes back untouched, with no length measured and no search made.
    if (CurrentTextLanguage() != TextLanguage::English) return russian;
    // The English forms are string literals, so each ends in a null character.
    return EnglishForm(russian).data();
}

// The same lookup for a text whose length is known, which need not end in a null character. When
// the text comes back unchanged, the result refers to the caller's bytes and lives only as long as
// they do: a view made from a temporary std::string must not be kept past the end of the
// statement.
std::string_view Translated(std::string_view russian) {
    return CurrentTextLanguage() == TextLanguage::English ? EnglishForm(russian) : russian;
}

namespace {
// An environment variable that is set but empty counts as not set, as POSIX has it for the locale
// variables. With LC_ALL empty and LANG "en_US.UTF-8", the choice passes on to LANG and the result
// is English.
bool Given(const char* value) {
    // The null test must come first, since the second one reads the character.
    return value != nullptr && *value != '\0';
}
}  // namespace

// Works only on its arguments and reads no environment, so a given set of three values always
// leads to the same language. The order of the parameters is their rank, highest first, the order
// POSIX lays down for messages.
TextLanguage LanguageOfLocale(const char* lcAll, const char* lcMessages, const char* lang) {
    // The first value given decides alone, and lower ones are not consulted even if it names no
    // language: LC_ALL "C" with LANG "en_US.UTF-8" gives Russian.
    const char* name = Given(lcAll) ? lcAll : Given(lcMessages) ? lcMessages : lang;
    // The last choice, lang, was taken above without a test, so the name may still be null or
    // empty here. This has to stay ahead of the string_view below, which cannot be built from a
    // null pointer.
    if (!Given(name)) return TextLanguage::Russian;
    // The language is the name up to its territory, codeset or modifier: "en_GB.UTF-8" -> "en".
    const std::string_view locale(name);
    // Without any of the three separators find_first_of returns npos and substr keeps the whole
    // name, so a bare "ru" stays "ru". "C.UTF-8" is cut to "C" and "de@euro" to "de".
    const std::string_view language = locale.substr(0, locale.find_first_of("_.@"));
    // The language is empty when the name begins with a separator, as ".UTF-8" does. "C" and
    // "POSIX" stand for the default locale and name no language, so they keep the program's own
    // default, as if nothing were set. The match is exact and minds case.
    if (language.empty() || language == "C" || language == "POSIX" || language == "ru")
        return TextLanguage::Russian;
    // There are only two languages to choose from, so every other name leads to English:
    // "de_DE.UTF-8" becomes "de" and gives English, not Russian.
    return TextLanguage::English;
}

// Only reports what the environment asks for and leaves gLanguage alone, so the caller can still
// let another setting take precedence. With none of the three variables set the answer is Russian.
TextLanguage LocaleTextLanguage() {
    // getenv returns null for a variable that is not set, which Given allows for. The pointers
    // belong to the environment and a later change to it may invalidate them; they are used within
    // this one call and not kept.
    return LanguageOfLocale(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
}

}  // namespace keldan
