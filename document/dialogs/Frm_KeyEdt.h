/*
 * Gives callers one dialog class for editing an element: they construct it with an owner, a
 * document context and an element pointer, and read the result back through Key. The widgets and
 * the kind, group and split operations are public, while the loading steps and button handlers
 * stay private. SplitText is static and works on plain strings, so it needs no dialog instance.
 */
#pragma once

#include "core/datamodule/documentcontext.h"

#include "document/tdockey.h"

#include <QDialog>
#include <QStringList>
#include <memory>

// Forward declarations are enough because the class holds only pointers to these widgets; code
// that uses a widget must include its Qt header itself.
class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;

// "元素编辑": defines or changes one data element. Key is the caller's element (changed only by a
// successful OK) or, when the caller gave none, the element OK created.
class Tfm_KeyEdt : public QDialog {
    Q_OBJECT
public:
    // The options and default-content choices a split text gives.
    struct Split {
        QStringList options;
        QStringList choices;
        QString defaultText;
    };
    static Split SplitText(const QString &source, const QString &separator);

    Tfm_KeyEdt(QWidget *owner, const DocumentContext &context, TDocKey *key);
    ~Tfm_KeyEdt() override;

    TDocKey *Key;

    int KindIndex() const;
    void SetKindIndex(int index);
    QString KindCaption() const;

    void LoadDataGroups();
    void SplitOptions();
    void TakeBasicElement(int id);

    QGroupBox *Kind;
    QButtonGroup *KindButtons;
    QGroupBox *must;
    QRadioButton *mustIgnore;
    QRadioButton *mustFill;
    QComboBox *defaultname;
    QStackedWidget *Notebook1;
    QLineEdit *name;
    QLineEdit *suiEdit1;
    QPlainTextEdit *SelLines;
    QGroupBox *select;
    QRadioButton *selectSingle;
    QRadioButton *selectMulti;
    QLabel *splitLabel;
    QComboBox *split;
    QListWidget *TimeList;
    QListWidget *DatefiledList;
    QListWidget *DateFieldCheck;
    QGroupBox *groupBox;
    QLineEdit *edt_fiter;
    QListWidget *Groups;
    QPushButton *Button1;
    QPushButton *Button2;
    QPushButton *Button3;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void LoadTimeFormats();
    void LoadDefaultContents();
    void LoadDataFields();
    void ShowKindPage();
    void EnableSeparator();
    void ShowKey();
    void Button1Click();
    void Button3Click();
    QStringList lines() const;
    QString GetDataGroupUid(const QString &groupId);

    // Deletes the element it holds together with the dialog, so a pointer to that element must not
    // be used afterwards.
    std::unique_ptr<TDocKey> m_ownKey;
    DocumentContext m_context;
    // Has no default value here, so the constructor has to set it before it is read.
    bool m_dataGroups;
};
