#pragma once

#include "core/datamodule/documentcontext.h"
#include "document/tdocgroup.h"
#include "core/profile/programprofile.h"
#include "core/db/sqlstatement.h"
#include "core/datamodule/tdatexml.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <memory>
#include <optional>

class DocumentItem;
class PageDocument;
class QListWidget;
class QTreeWidget;
class QTreeWidgetItem;
class SqlSession;
class TDataBase;
class TplCodecClient;

// The document object of an editing window: moves a template, sub-template or record between its
// row and a page document, keeps its elements and element groups, fills them from the patient's
// data and keeps the data-group values of the patient or of a typical case.
class TDoc {
public:
    // Item data of the data-group trees and element-group lists.
    static constexpr int IdRole = 0x0100;    // Qt::UserRole: data-group id, or an element group's guid
    static constexpr int NameRole = 0x0101;  // the data group's name

    enum class LoadResult { Loaded, NotFound, Failed };
    // "住院病历" lives in EMR_BGBLB, "护理记录" in EMR_NURSEHULI; the two number their rows apart.
    enum class RecordKind { Doctor, Nursing };
    static std::optional<RecordKind> RecordKindFromText(const QString &text);

    struct TMyFiledDate {
        QString name;
        QString value;
    };
    struct TDataGroupInfo {
        QString DataGroupID;
        QString DataGroupName;
        QString BelongDataGroupid;
        QString UID;
        QString Value;
    };
    // The typical-case header.
    struct DataGroupInfo {
        QString keshiname;
        int kind = 0;
        QString sex;
        QString name;
        QString namepy;
        QString peoplename;
        QString hospitalname;
    };

    // context: the program's database and current admission the document works with. codecLibrary: the codec library's path; empty takes the one of the program folder.
    TDoc(const ProgramProfile &profile, const DocumentContext &context, const QString &codecLibrary = QString());
    // A document object of its own database object (a seat that is no program's window): no user or
    // admission.
    TDoc(TDataBase &database, const ProgramProfile &profile, const QString &codecLibrary = QString());
    ~TDoc();
    TDoc(const TDoc &) = delete;
    TDoc &operator=(const TDoc &) = delete;

    // Loaders, each on the document alone, laid out but shown nowhere (document/tdocview.h adds what an
    // editor widget does besides): a key without a row is NotFound without a message and leaves the
    // document and elements as they were; a failure has shown its message and leaves them as well.
    LoadResult LoadTemplate(PageDocument &document, int gsbh);
    LoadResult LoadWebTemplate(PageDocument &document, int gsbh);
    LoadResult LoadSubTemplate(PageDocument &document, const QString &submbbh);
    LoadResult LoadRecord(PageDocument &document, int bh, RecordKind kind);
    // The first template of the exchange file open on file.
    LoadResult LoadTemplateFromExchangeFile(PageDocument &document, SqlSession &file);
    // Whether the row the last loader read exists but its body or elements could not be read: an
    // editor showing it is made read-only. Web templates and exchange files are never marked.
    bool LastLoadDamaged() const { return m_lastLoadDamaged; }

    // Savers: true when the row took body, element XML and flags; the document is then no longer
    // modified. A saver that did not write says why ("保存失败：…") and leaves the document modified.
    // A row whose stored body could not be read by this object is never written over.
    bool IsDamaged(const QString &table, const QString &key) const;
    // alongside: what the caller stores with the template in its transaction (its page-number form),
    // run once the body is written; false takes the whole save back.
    bool SaveTemplate(PageDocument &document, int gsbh, const std::function<bool()> &alongside = {});
    bool SaveSubTemplate(PageDocument &document, const QString &submbbh);
    // alongside: what the caller stores with the record in its transaction (its log row, its flags),
    // run once the body is written; false takes the whole save back.
    bool SaveRecord(PageDocument &document, int bh, RecordKind kind, bool tellSuccess,
                    const std::function<bool()> &alongside = {});
    // The version of a record as this object last loaded or stored it; -1 when it has neither.
    int RecordVersion(int bh, RecordKind kind) const;
    // Who asks the replacement question and tells "保存成功！": the saver itself, or a caller that
    // asked before its transaction began and tells the success after its commit.
    enum class SaveDialogs { Own, Caller };
    // The stored row's bh; none when the replacement was declined or storing failed.
    std::optional<int> SaveNewRecord(PageDocument &document, RecordKind kind, const QString &zyh,
                                     const QString &ruyuancount, const QString &ywyno, const QString &blmc,
                                     const QString &gsbh, SaveDialogs dialogs = SaveDialogs::Own);
    bool FindRecord(RecordKind kind, const QString &zyh, const QString &ruyuancount, const QString &ywyno,
                    const QString &blmc, int *bh);

    // Elements.
    void AddKey(const TDocKey &key);
    bool FindKey(const QString &guid, TDocKey *key) const;
    TDocKey *GetKey(const QString &guid);
    void PurgeUnusedKeys(const PageDocument &document);
    void WriteElementXml();
    bool ReadElementXml();
    bool ReadSubTemplateElementXml();

    // Filling.
    void SetPatient(const QString &zyh, const QString &ruyuancount);
    void LoadPatientFields();
    void FillElements(PageDocument &document);
    // The sub-template's content with its elements filled, into a scratch document, for insertion
    // into another one (its element groups are not taken over); false when it has no row or cannot
    // be read (told).
    bool ReadSubTemplateFilled(PageDocument &scratch, const QString &submbbh);

    // Data groups.
    void FillDataGroupTree(QTreeWidget *tree);
    void FillElementGroups(QTreeWidget *tree, QTreeWidgetItem *node);
    void FillAllDataGroups(QTreeWidget *tree);
    void FillElementGroupList(QListWidget *list, const QString &dataGroupID);
    void BuildDataGroupXml();
    QString GetPatientDataGroupText(const QString &id);
    QString GetDataGroupText(const QString &id);
    void SetDataGroupText(const QString &id, const QString &text);
    void SetDataGroupInfo();
    void LoadPatientDataGroups();
    // The first case of that name, kind and department.
    bool LoadTypicalCase(const QString &name, int kind, const QString &department);
    // The case of that number: same-named cases of one kind and department stay apart.
    bool LoadTypicalCase(int datagroupmbbh);
    void KeepDataGroups(const QStringList &ids);
    void FindDataGroupElement(const PageDocument &document, const QString &id);
    void MergeSubTemplateElements(const QString &submbbh);
    // The working data-group document (serialised) that the record page and the typical-case
    // forms store; empty until an operation wrote it.
    QByteArray WorkingDataGroupXml() const { return m_workingDataGroup; }
    void SetWorkingDataGroupXml(const QByteArray &xml) { m_workingDataGroup = xml; }

    TplCodecClient &Codec() const { return *m_codec; }
    const ProgramProfile &Profile() const { return m_profile; }
    const DocumentContext &Context() const { return m_context; }

    QString GUID;
    QString YwhdNo;
    QVector<TMyFiledDate> PatientFields;
    QStringList KeyTags;
    QVector<TDataGroupInfo> DataGroupValues;
    std::unique_ptr<TDateXML> DateXML;
    QString ZhuYuanNo;
    QString RuYuanCount;
    QVector<TDocGroup> Groups;
    QVector<TDocGroup> SubGroups;
    DataGroupInfo CaseInfo;
    bool HasDataGroupElement = false;

private:
    struct Row {
        LoadResult result = LoadResult::NotFound;
        QByteArray body;
        QByteArray xml;
        int version = -1; // the row's XGBB when the statement reads it
    };
    enum class TextStep { Yes, WithLimit };
    Row readRow(const QString &statement, const QVariant &key, const QString &bodyColumn,
                const QString &xmlColumn, SqlSession *exchangeFile = nullptr);
    LoadResult loadRow(PageDocument &document, const Row &row, TextStep textStep);
    // The plain stream of a stored body; false once the failure has been shown.
    bool unpack(const QByteArray &body, TextStep textStep, QByteArray *stream,
                const QString &inflateError = QStringLiteral("模板解压缩失败！"));
    // The packed body of the document after the common saving steps; false once told.
    bool packDocument(PageDocument &document, const QString &compressError, QByteArray *packed, QByteArray *xml);
    // Runs the update of a stored body: empty when it wrote its row, else why not.
    QString storeBody(const QString &statement, const SqlParams &params);
    // True for an empty failure; otherwise shows "保存失败：" and the failure.
    static bool reportStored(const QString &failure);
    // A load whose row exists but whose body or elements cannot be read: the document keeps what it
    // held, the load is marked damaged and the row is refused to every saver.
    LoadResult noteLoad(const QString &table, const QVariant &key, const Row &row, LoadResult result);
    bool refuseDamaged(const QString &table, const QVariant &key) const;
    void fillElementItem(DocumentItem item, const TDocKey &key);
    // Whether a key's element takes its text from the fields and values in memory (fieldText), and
    // that text; none where the element is left alone.
    bool fieldTextApplies(const TDocKey &key) const;
    std::optional<QString> fieldText(const TDocKey &key) const;
    void writeWorking();
    bool readWorking();
    void readDataGroupValues(bool typicalCase);
    // The case the statement selects (its datagroupmbxml) as the working document.
    bool loadTypicalCase(const QString &statement, const SqlParams &params);
    TDataBase *db() const;

    ProgramProfile m_profile;
    DocumentContext m_context;
    std::unique_ptr<TplCodecClient> m_codec;
    QByteArray m_workingDataGroup;
    QSet<QString> m_damaged;        // "table/key" of rows whose stored body could not be read
    QHash<QString, int> m_versions; // "table/key" of loaded records: the version they were loaded at
    bool m_lastLoadDamaged = false;
};
