#pragma once

#include "core/datamodule/documentcontext.h"

#include <QDialog>
#include <QString>
#include <QStringList>

struct ProgramProfile;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class TDataBase;
class TemplateSexBox;

// "模板属性" of a sub-template: creates an EMR_SUBMB row under the next number or changes the
// attribute columns of one; the content columns belong to the document object.
class Tfm_MbSubSx : public QDialog {
    Q_OBJECT
public:
    // number empty: a new sub-template, preset with the type, business item and section texts.
    Tfm_MbSubSx(QWidget *owner, const DocumentContext &context, const QString &number,
                const QString &typeText = QString(), const QString &itemText = QString(),
                const QString &sectionText = QString());

    // A row of that name, business item, department and sex, of the kind the type and department give.
    static bool NameExists(TDataBase &db, const QString &name, const QString &itemText, const QString &departmentText, int sex,
                           const QString &typeText, bool hospitalWide);

    QString Number;

    // Esc, the title-bar close and "退  出": with something typed or chosen since the window opened,
    // asks "是否保存？" first.
    void reject() override;

private:
    void buildForm();
    void FillLists();
    void loadPresets(const QString &typeText, const QString &itemText, const QString &sectionText);
    void loadRow();
    void pickName();
    void okClick();
    bool checksPass(bool isNew, const QString &name);
    bool writeRow(bool isNew, const QString &name);
    int sex() const;
    bool hospitalWideChosen() const;

    const DocumentContext m_context;
    const ProgramProfile &m_profile;
    QStringList m_opened;   // what the boxes held when the window opened

    QLineEdit *Edit1;
    QPushButton *btn_query;
    QLineEdit *edt_Py;
    QComboBox *cb_ywy;
    QComboBox *cb_doc;
    QCheckBox *chk1;
    QComboBox *cb_subMbkind;
    QComboBox *cb_yh;
    QComboBox *ComboBox1;
    TemplateSexBox *SexBox;
    QPushButton *bu_ok;
    QPushButton *bu_exit;
};
