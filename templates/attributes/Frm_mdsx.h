#pragma once

#include "core/datamodule/documentcontext.h"

#include <QDialog>
#include <QString>
#include <QStringList>

struct ProgramProfile;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class TemplateSexBox;

// "模板属性": creates a record template row or changes the attribute columns of one; the content
// columns belong to the document object and are never touched here.
class Tfm_MdSx : public QDialog {
    Q_OBJECT
public:
    // gsbh: the template to change; empty for a new one.
    Tfm_MdSx(QWidget *owner, const DocumentContext &context, const QString &gsbh);

    // Checks the kind button of kind (0, 1, 2) and, with locked, disables all three.
    void PresetKind(int kind, bool locked);

    QString GSBH;     // after OK the number of the saved row
    QString YWHDNO;
    int Kind = 0;
    QString operation;

    void bu_okClick();
    void RadioButton1Click();

    // Esc, the title-bar close and "退  出": with something typed or chosen since the window opened,
    // asks "是否保存？" first.
    void reject() override;

private:
    void buildForm();
    void fillLists();
    void loadTemplate();
    bool checksPass(bool isNew, const QString &name);
    bool basicInformationExists();
    bool nameExists(const QString &name);
    bool writeRow(bool isNew, const QString &name);
    QString kindText() const;

    // The database and signed-in user of the window's maker.
    const DocumentContext m_context;
    const ProgramProfile &m_profile;
    QStringList m_opened;   // what the boxes held when the window opened

    QLineEdit *Edit1;
    QComboBox *cb_ywy;
    TemplateSexBox *SexBox;
    QCheckBox *suiCheckBox1;
    QCheckBox *suiCheckBox2;
    QRadioButton *RadioButton2;
    QRadioButton *RadioButton1;
    QRadioButton *RadioButton3;
    QComboBox *ComboBox1;
    QPlainTextEdit *Memo1;
    QPushButton *bu_ok;
    QPushButton *bu_exit;
};
