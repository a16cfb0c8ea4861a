#include "results/FilterDialog.h"

#include "results/ResultFilter.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

std::function<bool(TfmResultFilter &)> TfmResultFilter::Responder;

namespace {

void fillOperators(QComboBox *combo, bool blankFirst)
{
    if (blankFirst)
        combo->addItem(QString(), -1);
    for (ResultFilter::Op op : ResultFilter::dialogOperators())
        combo->addItem(ResultFilter::operatorText(op), int(op));
}

} // namespace

TfmResultFilter::TfmResultFilter(const QString &field, bool numeric, QWidget *parent)
    : QDialog(parent), m_field(field), m_numeric(numeric)
{
    setWindowTitle(QStringLiteral("カスタムフィルター"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("フィールド ： ") + field, this));
    auto *grid = new QGridLayout;
    cmbOperator1 = new QComboBox(this);
    fillOperators(cmbOperator1, false);
    edtValue1 = new QLineEdit(this);
    rbAnd = new QRadioButton(QStringLiteral("AND"), this);
    rbOr = new QRadioButton(QStringLiteral("OR"), this);
    rbAnd->setChecked(true);
    cmbOperator2 = new QComboBox(this);
    fillOperators(cmbOperator2, true);
    edtValue2 = new QLineEdit(this);
    grid->addWidget(cmbOperator1, 0, 0);
    grid->addWidget(edtValue1, 0, 1, 1, 2);
    grid->addWidget(rbAnd, 1, 0);
    grid->addWidget(rbOr, 1, 1);
    grid->addWidget(cmbOperator2, 2, 0);
    grid->addWidget(edtValue2, 2, 1, 1, 2);
    grid->setColumnStretch(2, 1);
    layout->addLayout(grid);
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // The value boxes follow their operators: IS NULL and IS NOT NULL take none.
    const auto follow = [](QComboBox *combo, QLineEdit *value) {
        const int op = combo->currentData().toInt();
        value->setEnabled(op >= 0 && op != int(ResultFilter::Op::IsNull) &&
                          op != int(ResultFilter::Op::IsNotNull));
    };
    connect(cmbOperator1, &QComboBox::currentIndexChanged, this,
            [=, this] { follow(cmbOperator1, edtValue1); });
    connect(cmbOperator2, &QComboBox::currentIndexChanged, this,
            [=, this] { follow(cmbOperator2, edtValue2); });
    follow(cmbOperator2, edtValue2);
    resize(360, sizeHint().height());
}

QString TfmResultFilter::conditionText() const
{
    const auto condition = [this](QComboBox *combo,
                                  QLineEdit *value) -> std::optional<ResultFilter::Condition> {
        const int op = combo->currentData().toInt();
        if (op < 0)
            return std::nullopt;
        ResultFilter::Condition c;
        c.field = m_field;
        c.op = ResultFilter::Op(op);
        if (c.op != ResultFilter::Op::IsNull && c.op != ResultFilter::Op::IsNotNull) {
            if (value->text().isEmpty())
                return std::nullopt;
            c.value = value->text();
            c.number = m_numeric && OraNumber::parse(c.value).has_value();
        }
        return c;
    };
    const auto first = condition(cmbOperator1, edtValue1);
    if (!first)
        return QString();
    return ResultFilter::pairText(*first, condition(cmbOperator2, edtValue2), rbOr->isChecked());
}

bool TfmResultFilter::run()
{
    if (Responder)
        return Responder(*this);
    return exec() == QDialog::Accepted;
}
