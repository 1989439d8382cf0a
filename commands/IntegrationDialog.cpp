#include "commands/IntegrationDialog.h"

#include "commands/FormFields.h"

namespace keldan {

Form MakeIntegrationForm(const DriveState& state) {
    Form f;
    f.id = kIntegrationDialog;
    f.caption = "Интегрирование";
    f.fields.push_back(
        NumberField(kIntTimeField, "Время интегрирования, с", "", state.integration.IntTime));
    f.fields.push_back(
        NumberField(kIntParamField, "Параметр интегрирования", "", state.integration.IntParam));
    f.choice = TwoWayChoice("Метод интегрирования", kTrapezoidButton, "Метод трапеций",
                            kRungeKuttaButton, "Метод Рунге-Кутта 4-го порядка", state.Choice);
    return f;
}

void ApplyIntegrationForm(const Form& form, IntegrationSettings& settings, std::int16_t& method) {
    ReadNumber(form, kIntTimeField, settings.IntTime);
    ReadNumber(form, kIntParamField, settings.IntParam);
    method = form.choice && form.choice->selected == 1 ? 1 : 0;
}

}  // namespace keldan
