#include "commands/MainMenu.h"

#include "commands/CommandAvailability.h"
#include "resources/StringTable.h"

namespace keldan {
namespace {

std::vector<MenuItem> VariableItems(CommandId (*id)(int var)) {
    std::vector<MenuItem> items;
    for (int v = 0; v < kResultVarCount; ++v)
        items.push_back({id(v), ResultVar(v).menuText, Key::None});
    return items;
}

// A tab puts the key name in the menu's right-hand column; a backspace puts what follows at the
// right edge (the help popup at the end of the bar, "Shift+F1" at the right of its item).
std::vector<MenuPopup> BuildMainMenu() {
    return {
        {KELDAN_TEXT("&Файл"),
         {
             {cmd::Save, KELDAN_TEXT("&Сохранение результатов\tF2"), Key::F2},
             {CommandId{}, "", Key::None},
             {cmd::Exit, KELDAN_TEXT("Вы&ход\tAlt-X"), Key::AltX},
         }},
        {KELDAN_TEXT("&Ввод"),
         {
             {cmd::Setup, KELDAN_TEXT("Ввод &настройки\tF3"), Key::F3},
             {cmd::Params, KELDAN_TEXT("Ввод &параметров\tF4"), Key::F4},
             {cmd::CurrentValues, KELDAN_TEXT("&Текущие значения\tF5"), Key::F5},
             {cmd::Tuning, KELDAN_TEXT("&Расчет настройки\tF6"), Key::F6},
             {cmd::Adjust, KELDAN_TEXT("П&одстройка регуляторов\tF7"), Key::F7},
             {cmd::Realism, LoadString(str::MenuRealism), Key::None},
         }},
        {KELDAN_TEXT("&Счет"), {{cmd::Integration, KELDAN_TEXT("&Интегрирование\tF8"), Key::F8}}},
        {KELDAN_TEXT("&Результаты"), VariableItems(ResultItemId)},
        {KELDAN_TEXT("&Графики"), VariableItems(GraphItemId)},
        {KELDAN_TEXT("&Анализ"),
         {
             {cmd::TransientFigures, KELDAN_TEXT("&Показатели переходного процесса"), Key::None},
             {cmd::FrequencyResponse, KELDAN_TEXT("&Частотные характеристики"), Key::None},
         }},
        {"\b&Help",
         {
             {cmd::HelpIndex, "&Index\bShift+F1", Key::ShiftF1},
             {cmd::HelpOnHelp, "&Using help", Key::None},
             {CommandId{}, "", Key::None},
             {cmd::About, KELDAN_TEXT("&О программе"), Key::None},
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
