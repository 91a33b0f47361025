/*
 * Asks for one value in a modal box: a text in Edit1 or, after ShowPicker, a moment in
 * DateTimePicker. Both widgets exist from the start with one of them hidden, and okClick tells the
 * two cases apart by whether Edit1 is hidden. The box stores nothing itself; the opener reads Text
 * or DateTime once exec has returned Accepted.
 */
#include "document/dialogs/Frm_Input.h"

#include "core/widgets/columnlength.h"
#include "core/access/cemrerror.h"
#include "core/profile/programprofile.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"

#include <QDateTimeEdit>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {
const QString kHospitalCaption = QStringLiteral("医院名称");

QString emptyNameMessage(const ProgramProfile &profile)
{
    // The two wordings differ only in the last character, a full-width or an ASCII exclamation
    // mark.
    return profile.wideEmptyNameMessage ? QStringLiteral("名称不能为空！") : QStringLiteral("名称不能为空!");
}

QString hospitalName(const DocumentContext &context)
{
    // Without hospitalName in the context neither source is asked, and the edit starts empty.
    if (!context.hospitalName)
        return QString();
    // Programs that keep the name in the data module hand that one out; the others read the table.
    if (context.Profile().hospitalName != ProgramProfile::HospitalNameSource::None)
        return context.HospitalName();
    return context.StoredHospitalName();
}
}

Tfm_Input::Tfm_Input(QWidget *owner, const DocumentContext &context, int mode, const QString &caption)
    : QDialog(owner), m_context(context), m_mode(mode)
{
    setObjectName(QStringLiteral("fm_Input"));
    setWindowTitle(caption);
    setModal(true);

    Label1 = new QLabel(QStringLiteral("请输入:") + caption, this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    // Only in mode 0 is the text tied to a table column, so other modes get no limit here.
    if (mode == 0)
        ColumnLength::Limit(Edit1, QStringLiteral("EMR_BASICELEMENTTREE"), QStringLiteral("caption"));
    DateTimePicker = new QDateTimeEdit(QDateTime::currentDateTime(), this);
    DateTimePicker->setObjectName(QStringLiteral("DateTimePicker"));
    DateTimePicker->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm"));
    DateTimePicker->setCalendarPopup(true);
    DateTimePicker->hide();
    Label1->setBuddy(Edit1);
    Button1 = new QPushButton(QStringLiteral("确  定"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    Button2 = new QPushButton(QStringLiteral("取  消"), this);
    Button2->setObjectName(QStringLiteral("Button2"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Edit1);
    layout->addWidget(DateTimePicker);
    layout->addStretch();
    layout->addLayout(buttons);

    // The caption doubles as a switch: exactly this title presets the edit with the hospital's
    // name.
    if (caption == kHospitalCaption)
        Edit1->setText(hospitalName(m_context));

    connect(Button1, &QPushButton::clicked, this, &Tfm_Input::okClick);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);

    setMinimumSize(327, 152);
    resize(327, 152);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame = geometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

// Hiding Edit1 is also what turns off the name checks in okClick, so this has to run before OK is
// pressed.
void Tfm_Input::ShowPicker()
{
    Edit1->hide();
    DateTimePicker->show();
    Label1->setBuddy(DateTimePicker);
}

QString Tfm_Input::Text() const
{
    return Edit1->text();
}

QDateTime Tfm_Input::DateTime() const
{
    return DateTimePicker->dateTime();
}

void Tfm_Input::okClick()
{
    // isHidden reports only an explicit hide, whereas isVisible would also be false while the box
    // itself is not on screen.
    if (!Edit1->isHidden()) {
        const QString name = Edit1->text().trimmed();
        if (name.isEmpty()) {
            CEmrError::ShowError(QStringLiteral("错误："), emptyNameMessage(m_context.Profile()));
            return;
        }
        if (m_mode == 0) {
            bool failed = false;
            // A taken name is reported here; a failed query returns without a second message. Both
            // leave the box open for another try.
            if (nameTaken(name, &failed)) {
                CEmrError::ShowError(QStringLiteral("错误："), QStringLiteral("已存在") + name + QStringLiteral("!"));
                return;
            }
            if (failed)
                return;
        }
    }
    accept();
}

// Two values give three outcomes: true means taken, false with failed set means the query gave no
// answer, and false without it means free. With no database the name counts as free.
bool Tfm_Input::nameTaken(const QString &name, bool *failed) const
{
    *failed = false;
    if (!m_context.database)
        return false;
    TQuery query;
    const int rows = m_context.database->ExecSql(
        query, QStringLiteral("select id from EMR_BASICELEMENTTREE where caption = :caption"),
        {{QStringLiteral(":caption"), name}});
    *failed = query.Failed();
    return rows > 0;
}
