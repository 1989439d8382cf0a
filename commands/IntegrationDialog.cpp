/*
 * Builds the integration dialog from the stored settings and writes the answers back, matching
 * fields by control id. PrepareIntegration applies the form only after the conversation accepts
 * it.
 */
#include "commands/IntegrationDialog.h"

#include "commands/FormFields.h"
#include "resources/StringTable.h"

namespace keldan {

Form MakeIntegrationForm(const IntegrationSettings& settings, std::int16_t method) {
    Form f;
    f.id = kIntegrationDialog;
    f.caption = KELDAN_TEXT("Интегрирование");
    f.fields.push_back(
        NumberField(kIntTimeField, KELDAN_TEXT("Время интегрирования, с"), "", settings.IntTime));
    f.fields.push_back(
        NumberField(kIntParamField, KELDAN_TEXT("Параметр интегрирования"), "", settings.IntParam));
    f.choice = TwoWayChoice(KELDAN_TEXT("Метод интегрирования"), kTrapezoidButton,
                            KELDAN_TEXT("Метод трапеций"), kRungeKuttaButton,
                            KELDAN_TEXT("Метод Рунге-Кутта 4-го порядка"), method);
    return f;
}

void ApplyIntegrationForm(const Form& form, IntegrationSettings& settings, std::int16_t& method) {
    // Each setting is stored on its own, so an unreadable time would not hold back the parameter.
    ReadNumber(form, kIntTimeField, settings.IntTime);
    ReadNumber(form, kIntParamField, settings.IntParam);
    // A missing choice or a selection other than 1 gives 0, the trapezoid.
    method = form.choice && form.choice->selected == 1 ? 1 : 0;
}

}  // namespace keldan
