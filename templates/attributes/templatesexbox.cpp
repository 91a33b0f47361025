/*
 * Maps three buttons to and from one number; sibling radio buttons exclude each other, so checking
 * one clears the others and setSex never has to uncheck anything.
 */
#include "templates/attributes/templatesexbox.h"

#include "core/ui/namedwidget.h"

#include <QHBoxLayout>
#include <QRadioButton>

TemplateSexBox::TemplateSexBox(QWidget *parent) : QGroupBox(parent)
{
    auto radio = [this](const char *name, const QString &caption) {
        return makeNamed<QRadioButton>(this, name, caption);
    };
    m_common = radio("suiRadioButton1", QStringLiteral("通用模板"));
    m_male = radio("suiRadioButton2", QStringLiteral("男性模板"));
    m_female = radio("suiRadioButton3", QStringLiteral("女性模板"));
    m_common->setChecked(true);
    auto *row = new QHBoxLayout(this);
    for (QRadioButton *b : {m_common, m_male, m_female})
        row->addWidget(b);
}

int TemplateSexBox::sex() const
{
    return m_male->isChecked() ? 1 : m_female->isChecked() ? 2 : 0;
}

// Out-of-range values are not kept: after setSex(5) the female button is checked and sex() returns
// 2.
void TemplateSexBox::setSex(int sex)
{
    (sex == 0 ? m_common : sex == 1 ? m_male : m_female)->setChecked(true);
}
