#pragma once

#include "core/datamodule/documentcontext.h"

#include <QDialog>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

// "页面设置": margins, orientation and paper of a page editor. The opener fills the margins, the
// orientation and the paper, shows it, and on OK reads the margins, the orientation and the width and
// height the paper and orientation gave.
class Tfm_PageSetUp : public QDialog {
    Q_OBJECT
public:
    // The built-in papers come first in ListPaper, in this order; custom sizes follow.
    static constexpr int BuiltInPapers = 7;
    // Item data of a custom entry: its EMR_CustPageSet id, as text.
    static constexpr int CustomIdRole = 0x0100;

    // The custom papers of the context's database, the captions as its profile says.
    Tfm_PageSetUp(QWidget *owner, const DocumentContext &context);

    int OrientationIndex() const;
    // Sets the choice without turning width, height and margins (the opener's fill).
    void SetOrientationIndex(int index);

    void ListPaperClick();
    void RadioGroup1Click();
    void Button1Click();
    void btn1Click();

    QGroupBox *RadioGroup1;
    QLineEdit *PageTop;
    QLineEdit *PageBottom;
    QLineEdit *PageLeft;
    QLineEdit *PageRight;
    QComboBox *ListPaper;
    QPushButton *Button1;
    QLineEdit *edtwidth;
    QLineEdit *edtheight;
    QPushButton *btn1;
    QPushButton *btn2;

private:
    void fillCustomPapers();
    void setSize(int portraitWidth, int portraitHeight);

    const DocumentContext m_context;
    QButtonGroup *m_orientation;
    int m_shownOrientation = 0;
};
