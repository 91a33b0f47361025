#pragma once

#include "tests/support/editorworld.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class Tfm_Edt_Bl;

// A nurse program signed in on a fresh database of the current back end, with one admitted patient
// chosen, the nursing business item "护理记录" (id 601) in its category and the codec library in
// place; the rows each case needs are added by the helpers.
class NursingWorld : public EditorWorld {
public:
    static inline const QString Nurse = QStringLiteral("2001");
    static inline const QString NurseName = QStringLiteral("李护士");
    static inline const QString Patient = QStringLiteral("Z200");
    static constexpr int Item = 601;
    static inline const QString ItemName = QStringLiteral("护理记录");

    explicit NursingWorld(const QString &program = QStringLiteral("warddesk"));

    bool addPatient(const QString &zyh, int count, const QString &state = QStringLiteral("在院"));
    bool addItem(int id, const QString &name);
    bool addTemplate(int gsbh, int item, bool copies = false, int sort = 0, const QByteArray &body = QByteArray(),
                     const QByteArray &xml = QByteArray(), bool showPageNo = false);
    // A record row; its number is the database's when bh is 0. Gives the number, 0 on failure.
    int addRecord(const QString &table, int item, const QString &name, int bh = 0, const QString &zyh = Patient,
                  int count = 1, int gkbz = 0);
};

// Records the editor's two signals in the order they came, with whether a new record's row was
// already there when recordsChanged came.
struct SignalLog {
    explicit SignalLog(Tfm_Edt_Bl &editor);
    QStringList signalNames;
};
