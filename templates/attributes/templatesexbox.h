#pragma once

#include <QGroupBox>

class QRadioButton;

// The sex filter of a template and of a sub-template: "通用模板" (0), "男性模板" (1) and "女性模板"
// (2) as three radio buttons named suiRadioButton1 to 3 in a row, the first one chosen.
class TemplateSexBox : public QGroupBox {
    Q_OBJECT
public:
    explicit TemplateSexBox(QWidget *parent);

    // 1 or 2 for the male or female button, 0 otherwise.
    int sex() const;
    // 0 chooses the common button, 1 the male one and any other value the female one.
    void setSex(int sex);

private:
    QRadioButton *m_common;
    QRadioButton *m_male;
    QRadioButton *m_female;
};
