// A hospital-sized database for the many-seat runs: departments with their wards and beds, doctors,
// current and discharged admissions, templates and stored records whose bodies the page editor
// made, and chart days of every current admission. Made once per run on a fresh server database,
// by statements that generate the rows on the server, and reused by every scenario.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

class TestDatabase;

namespace seats {

struct HospitalSize {
    int departments = 40;
    int beds = 1500;            // one current admission a bed
    int discharged = 120000;
    int users = 600;            // doctors, spread over the departments
    int templates = 400;
    int records = 150000;       // of these, longRecords hold 30 to 60 KB packed
    int longRecords = 3000;
    int recordsPerCurrent = 8;  // each current admission's share of the records
    int chartDays = 7;          // chart days of each current admission

    static HospitalSize full();
    static HospitalSize quick();  // 20,000 records
    static HospitalSize small();  // the CI test's
};

// What the seats need to know of the made database: cards, departments, templates, the password.
struct Hospital {
    HospitalSize size;
    QString password;             // every user's
    QStringList cards;            // users in department order: card i works in department i % departments
    QStringList departments;      // department numbers (TagReciveUnitID)
    QVector<int> templates;       // GSBH of the templates
    QVector<int> items;           // the business items records and templates belong to
    double seconds = 0;           // how long the making took
    qint64 bytes = 0;             // size of the database when made
};

// The department number of a card's user.
QString departmentOf(const Hospital &hospital, int user);

// Makes the rows on a database of the full schema; false with *error set when a statement failed.
bool makeHospital(TestDatabase &database, const HospitalSize &size, Hospital *hospital, QString *error);

// A stored record body and its element list as the page editor writes them, of about `packedBytes`
// packed bytes; `seed` varies the text.
struct StoredBody {
    QByteArray body;
    QByteArray xml;
};
StoredBody makeBody(int packedBytes, int seed);

} // namespace seats
