/*
 * Asks for one or two parameters to vary and turns the entries into sweep axes. The constructor
 * builds the same set of controls twice, and choosing a parameter fills in its proposed range. On
 * OK, accept parses the texts and checks the axes together. Either it stores them and closes the
 * dialog, or it shows the first fault and leaves the previous axes untouched.
 */
#include "ui/VariationDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <charconv>
#include <string>

#include "batch/VariationSweep.h"
#include "core/ParamLabels.h"
#include "resources/StringTable.h"
#include "ui/DialogButtons.h"

namespace keldan::ui {
namespace {

QString Q(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

std::string S(const QString& s) {
    return s.toUtf8().toStdString();
}

// A value as a float field holds it, in the shortest text that reads back the same.
QString ValueText(float v) {
    char buf[32];
    // to_chars without a precision gives the shortest form for the float type: 0.1f becomes "0.1",
    // not the longer digits it would have as a double. It writes no closing zero, so the length
    // comes from the end pointer.
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return QString::fromLatin1(buf, r.ptr - buf);
}

}  // namespace

// `state` is captured by reference and read again whenever the parameter changes, so the drive
// record must outlive the dialog.
VariationDialog::AxisControls VariationDialog::axisControls(QWidget* parent,
                                                            const DriveState& state) {
    AxisControls c;
    auto* form = new QFormLayout(parent);
    c.param = new QComboBox(parent);
    for (int p : batch::EditableParams(state)) {
        const ParamLabel& label = *kParamsInTabOrder[p];
        QString text = Q(label.name());
        if (!label.unit.empty()) text += ", " + Q(label.unit);
        // The index into kParamsInTabOrder goes along as the item's data. Parameters that cannot
        // be edited are missing from the list, so a row number must not be used in its place.
        c.param->addItem(text, p);
    }
    c.from = new QLineEdit(parent);
    c.to = new QLineEdit(parent);
    c.count = new QLineEdit(QStringLiteral("20"), parent);
    c.log = new QCheckBox(Q(LoadString(str::VaryLog)), parent);
    form->addRow(Q(LoadString(str::VaryParam)), c.param);
    form->addRow(Q(LoadString(str::VaryFrom)), c.from);
    form->addRow(Q(LoadString(str::VaryTo)), c.to);
    form->addRow(Q(LoadString(str::VaryCount)), c.count);
    form->addRow(QString(), c.log);
    // A new parameter starts from half and twice its value, the range an engineer tries first.
    const auto propose = [this, &state, c](int) {
        const int p = c.param->currentData().toInt();
        const float v = state.params.*(kParamsInTabOrder[p]->field);
        // A value of 0.5 gives 0.25 to 1. Texts already typed in for the parameter before are
        // replaced.
        c.from->setText(ValueText(v / 2));
        c.to->setText(ValueText(v * 2));
    };
    // Connected after the items were added, so filling the list proposes nothing; the constructor
    // sets off the first proposal.
    connect(c.param, &QComboBox::currentIndexChanged, this, propose);
    return c;
}

VariationDialog::VariationDialog(const DriveState& state, QWidget* parent) : QDialog(parent) {
    setWindowTitle(Q(LoadString(str::VaryTitle)));
    auto* layout = new QVBoxLayout(this);
    auto* first = new QWidget(this);
    axes_controls_[0] = axisControls(first, state);
    layout->addWidget(first);
    second_ = new QGroupBox(Q(LoadString(str::VarySecondParam)), this);
    second_->setCheckable(true);
    // Unchecked means a sweep over one parameter, and accept then ignores what these controls
    // hold.
    second_->setChecked(false);
    axes_controls_[1] = axisControls(second_, state);
    // The second parameter multiplies the number of points: the two defaults make 20 times 3, or
    // 60.
    axes_controls_[1].count->setText(QStringLiteral("3"));
    layout->addWidget(second_);
    fault_ = new QLabel(this);
    fault_->setObjectName("fault");
    fault_->setWordWrap(true);
    fault_->setStyleSheet(QStringLiteral("color: #b00000"));
    fault_->hide();
    layout->addWidget(fault_);
    // The program's own OK and Cancel; Enter is OK wherever the focus is.
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = MakeOkButton(buttons);
    ok->setDefault(true);
    buttons->addButton(ok, QDialogButtonBox::AcceptRole);
    buttons->addButton(MakeCancelButton(buttons), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &VariationDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &VariationDialog::reject);
    layout->addWidget(buttons);

    // The first parameter offered is the load's inertia where it can be edited, else the first.
    for (AxisControls& c : axes_controls_) {
        // Matched by its beginning, because an item's text may go on with a comma and the unit.
        const int jn = c.param->findText(Q(param::Jn.name()), Qt::MatchStartsWith);
        // Adding the items has already made row 0 current. Going through -1 ensures a change
        // signal even when row 0 is wanted; without it the range would stay empty.
        c.param->setCurrentIndex(-1);
        c.param->setCurrentIndex(jn >= 0 ? jn : 0);
    }
    // Moves the second axis off the first one's parameter, since accept refuses the same one
    // twice. If the first stands at row 0 the second takes row 1, otherwise row 0.
    if (axes_controls_[1].param->count() > 1)
        axes_controls_[1].param->setCurrentIndex(axes_controls_[0].param->currentIndex() == 0 ? 1
                                                                                              : 0);
}

bool VariationDialog::logScale() const {
    return axes_controls_[0].log->isChecked();
}

QString VariationDialog::fault() const {
    // isHidden tells whether the label itself was hidden, so the answer is right even while the
    // dialog is not on screen.
    return fault_->isHidden() ? QString() : fault_->text();
}

void VariationDialog::accept() {
    std::vector<batch::SweepAxis> axes;
    std::string error;
    const int used = second_->isChecked() ? 2 : 1;
    // Stops at the first fault, so `axes` may then be short. The checks below look into it only
    // while `error` is empty.
    for (int a = 0; a < used && error.empty(); ++a) {
        const AxisControls& c = axes_controls_[a];
        const auto axis =
            batch::VariationAxis(c.param->currentData().toInt(), S(c.from->text()), S(c.to->text()),
                                 S(c.count->text()), c.log->isChecked(), error);
        if (axis) axes.push_back(*axis);
    }
    if (error.empty() && used == 2 && axes[0].param == axes[1].param)
        error = LoadString(str::VarySameParam);
    // The result is not needed: a grid with too many points leaves its message in `error`.
    if (error.empty()) batch::VariationGridWithinCap(axes, error);
    if (!error.empty()) {
        fault_->setText(Q(error));
        fault_->show();
        return;
    }
    fault_->clear();
    fault_->hide();
    axes_ = std::move(axes);
    QDialog::accept();
}

}  // namespace keldan::ui
