#pragma once

#include "tests/support/programfixture.h"

#include "core/db/sqlstatement.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

class PageEditor;
class TEmrRz;
class Tfm_Edt_Bl;

// A nurse program signed in on a fresh database of the current back end, with one admitted patient
// chosen, the nursing business item "护理记录" (id 601) in its category and the codec library in
// place; the rows each case needs are added by the helpers.
class NursingWorld {
public:
    static inline const QString Nurse = QStringLiteral("2001");
    static inline const QString NurseName = QStringLiteral("李护士");
    static inline const QString Patient = QStringLiteral("Z200");
    static constexpr int Item = 601;
    static inline const QString ItemName = QStringLiteral("护理记录");

    explicit NursingWorld(const QString &program = QStringLiteral("warddesk"));
    ~NursingWorld();

    bool isValid() const;
    QString error() const;
    ProgramFixture &fixture() { return *m_fixture; }

    bool addPatient(const QString &zyh, int count, const QString &state = QStringLiteral("在院"));
    void choose(const QString &zyh, int count, bool archived = false);
    bool addItem(int id, const QString &name);
    bool addTemplate(int gsbh, int item, bool copies = false, int sort = 0, const QByteArray &body = QByteArray(),
                     const QByteArray &xml = QByteArray(), bool showPageNo = false);
    // A record row; its number is the database's when bh is 0. Gives the number, 0 on failure.
    int addRecord(const QString &table, int item, const QString &name, int bh = 0, const QString &zyh = Patient,
                  int count = 1, int gkbz = 0);
    bool exec(const QString &statement, const SqlParams &params = {});
    QVariant value(const QString &statement, const SqlParams &params = {});
    int count(const QString &statement, const SqlParams &params = {});

    // A body stream: text followed by one element item per tag ("<tag>-text", style 1).
    static QByteArray stream(const QString &text, const QStringList &tags = {});
    // Element XML holding one element of each guid, of the given kind.
    static QByteArray elementXml(const QStringList &guids, const QString &kind = QStringLiteral("自由输入"),
                                 const QStringList &values = {}, bool multi = false, const QString &split = QString());
    static QString shown(const PageEditor &editor);

private:
    std::unique_ptr<ProgramFixture> m_fixture;
    std::unique_ptr<TEmrRz> m_log;
    QString m_error;
};

// Records the editor's two signals in the order they came, with whether a new record's row was
// already there when recordsChanged came.
struct SignalLog {
    explicit SignalLog(Tfm_Edt_Bl &editor);
    QStringList signalNames;
};
