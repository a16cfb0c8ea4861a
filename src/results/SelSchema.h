#pragma once

// The dialog that asks the schema and the name of a table or view made from a result.
// It knows nothing of the worksheet: the caller hands it the schemas of its object
// tree and the look-up that tells whether a name is taken.

#include <QDialog>

#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TfmSelSchema : public QDialog
{
    Q_OBJECT
public:
    // Whether the schema has an object of that name and kind ("TABLE" or "VIEW");
    // none when the look-up failed (the look-up has then reported it).
    using NameInUse =
        std::function<std::optional<bool>(const QString &schema, const QString &name, const QString &kind)>;

    // roots: the object tree's schema names in tree order ("PUBLIC" is left out);
    // the login user's entry is chosen, else the first. view: the view command's
    // words, else the table command's.
    TfmSelSchema(const QStringList &roots, const QString &loginUser, bool view, NameInUse nameInUse,
                 QWidget *parent = nullptr);

    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QComboBox *cmbSchema = nullptr;
    QLineEdit *edtName = nullptr;
    QPushButton *btnYes = nullptr;
    QPushButton *btnNo = nullptr;

    // What Yes accepted; empty otherwise.
    QString TargetSchema;
    QString TargetName;

    // While set, the dialog is not shown: the responder works its controls and the
    // dialog's result is what they left (tests).
    static std::function<void(TfmSelSchema &)> Responder;
    // Shows the dialog modally (or hands it to the responder); true when Yes accepted
    // a name.
    bool run();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void edtNameChange();
    void btnYesClick();

    bool m_view = false;
    NameInUse m_nameInUse;
};
