#include "commands/MainMenu.h"

#include "commands/CommandAvailability.h"
#include "resources/StringTable.h"

namespace keldan {
namespace {

std::vector<MenuItem> VariableItems(int (*id)(int var)) {
    std::vector<MenuItem> items;
    for (int v = 0; v < kResultVarCount; ++v)
        items.push_back({id(v), ResultVar(v).menuText, Key::None});
    return items;
}

// A tab puts the key name in the menu's right-hand column; a backspace puts what follows at the
// right edge (the help popup at the end of the bar, "Shift+F1" at the right of its item).
std::vector<MenuPopup> BuildMainMenu() {
    return {
        {"&Файл",
         {
             {cmd::Save, "&Сохранение результатов\tF2", Key::F2},
             {0, "", Key::None},
             {cmd::Exit, "Вы&ход\tAlt-X", Key::AltX},
         }},
        {"&Ввод",
         {
             {cmd::Setup, "Ввод &настройки\tF3", Key::F3},
             {cmd::Params, "Ввод &параметров\tF4", Key::F4},
             {cmd::CurrentValues, "&Текущие значения\tF5", Key::F5},
             {cmd::Tuning, "&Расчет настройки\tF6", Key::F6},
             {cmd::Adjust, "П&одстройка регуляторов\tF7", Key::F7},
             {cmd::Realism, LoadString(str::MenuRealism), Key::None},
         }},
        {"&Счет", {{cmd::Integration, "&Интегрирование\tF8", Key::F8}}},
        {"&Результаты", VariableItems(ResultItemId)},
        {"&Графики", VariableItems(GraphItemId)},
        {"&Анализ",
         {
             {cmd::TransientFigures, "&Показатели переходного процесса", Key::None},
             {cmd::FrequencyResponse, "&Частотные характеристики", Key::None},
         }},
        {"\b&Help",
         {
             {cmd::HelpIndex, "&Index\bShift+F1", Key::ShiftF1},
             {cmd::HelpOnHelp, "&Using help", Key::None},
             {0, "", Key::None},
             {cmd::About, "&О программе", Key::None},
         }},
    };
}

}  // namespace

// Built on first use: the variable texts live in a table of another file.
const std::vector<MenuPopup>& MainMenu() {
    static const std::vector<MenuPopup> menu = BuildMainMenu();
    return menu;
}

}  // namespace keldan
