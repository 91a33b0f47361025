#pragma once

#include "editor/dialogs/icd10store.h"
#include "editor/dialogs/ticd10kind.h"

#include <QDialog>
#include <QList>
#include <QString>

class QComboBox;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class TDataBase;

namespace admindesk {

// "ICD10编辑": one big kind (page 0), one kind (page 1) or one code (page 2) of the ICD-10
// dictionary, new or read from its row. Ends with OK after a save.
class Tfm_ICD10Edt : public QDialog {
    Q_OBJECT
public:
    // A category: level 0 a big kind keyed by its code, level 1 and deeper a kind keyed by its id;
    // an empty key adds a row under the big kind code and parent id.
    Tfm_ICD10Edt(QWidget *owner, TDataBase &db, const QString &bigKindCode, const QString &key, int level,
                 const QString &parentId);
    // A code; id 0 adds one, preset with the big kind and kind given.
    Tfm_ICD10Edt(QWidget *owner, TDataBase &db, int codeId, const QString &presetBigKind = QString(), int presetKind = 0);

    // The key of the row saved: a big kind's code, a kind's or a code's id.
    QString SavedKey() const { return m_savedKey; }

private:
    enum Page { BigKindPage, KindPage, CodePage };

    Tfm_ICD10Edt(QWidget *owner, TDataBase &db, Page page);
    void buildForm();
    void fillBigKinds();
    void fillKinds(const QString &bigKindCode);
    void selectData(QComboBox *box, const QVariant &value);
    void saveClick();
    void saveBigKind();
    void saveKind();
    void saveCode();
    void failed();

    TDataBase &m_db;
    Icd10Store m_store;
    const Page m_page;
    QString m_bigKindCode;
    QString m_key;
    int m_level = 0;
    QString m_parentId;
    int m_codeId = 0;
    QList<TICD10kind> m_kinds;
    QString m_savedKey;

    QStackedWidget *PageControl1 = nullptr;
    QLineEdit *DBAdvEdit1 = nullptr; // 类型编码:
    QLineEdit *DBAdvEdit2 = nullptr; // 类型名称:
    QLineEdit *DBAdvEdit4 = nullptr; // 类型名称: of a kind
    QLineEdit *DBAdvEdit5 = nullptr; // 拼    音:
    QLineEdit *DBAdvEdit3 = nullptr; // ICD范围:
    QLineEdit *DBAdvEdit6 = nullptr; // ICD10编码:
    QLineEdit *DBAdvEdit7 = nullptr; // ICD10名称:
    QLineEdit *DBAdvEdit8 = nullptr; // 首拼音:
    QComboBox *DBLookupComboBox1 = nullptr; // 一级类型:
    QComboBox *DBLookupComboBox2 = nullptr; // 二级类型:
    QPushButton *Button1 = nullptr; // 保  存
    QPushButton *Button2 = nullptr; // 退  出
    QPushButton *Button3 = nullptr; // 保存后新增, not offered
};

}
