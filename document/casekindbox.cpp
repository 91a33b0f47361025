/*
 * Builds the group box with its three radio buttons and hands back pointers to them; the box is
 * their parent, so they live no longer than it does.
 */
#include "document/casekindbox.h"

#include "core/ui/namedwidget.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>

CaseKindBox MakeCaseKindBox(QWidget *parent)
{
    CaseKindBox kinds;
    kinds.box = makeNamed<QGroupBox>(parent, QStringLiteral("rglx"));
    kinds.personal = makeNamed<QRadioButton>(kinds.box, QStringLiteral("rglx0"), QStringLiteral("个人模板"));
    kinds.department = makeNamed<QRadioButton>(kinds.box, QStringLiteral("rglx1"), QStringLiteral("专科模板"));
    kinds.web = makeNamed<QRadioButton>(kinds.box, QStringLiteral("rglx2"), QStringLiteral("网上模板"));
    kinds.group = new QButtonGroup(kinds.box);
    auto *row = new QHBoxLayout(kinds.box);
    int id = 0;
    // The order of this list sets the group ids and the layout, so it must follow the numbers in
    // the object names.
    for (QRadioButton *b : {kinds.personal, kinds.department, kinds.web}) {
        kinds.group->addButton(b, id++);
        row->addWidget(b);
    }
    kinds.personal->setChecked(true);
    return kinds;
}
