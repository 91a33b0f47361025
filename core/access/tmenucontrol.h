#pragma once

#include <QString>
#include <QStringList>
#include <array>

class TDataBase;

// The module switches of one workstation, one boolean column of EMR_ModuleSet per module.
class TMenuControl {
public:
    // In the order of the table's columns.
    enum Module {
        TemperatureChart, Orders, WorkReminders, SubTemplates, PatientExchange, Departments, Wards,
        Beds, Users, Positions, Titles, Occupations, Rights, BasicElements, BusinessItems, Drugs,
        Backup, HospitalName, Icd10, Parameters, RecordSealing, RecordUnsealing, QualityReview,
        QualitySettings, FrontPage, SystemAdministration, ModuleCount
    };

    explicit TMenuControl(const QString &workstation);

    // Copies the first row of the workstation into the switches; without a row, after a failed
    // statement, or for a column the table lacks, the switch reads false.
    void Load(TDataBase &db);

    bool IsOn(Module module) const { return m_on[module]; }
    QString Workstation() const { return m_workstation; }

    // The column of each module, in module order.
    static QStringList ColumnNames();

private:
    QString m_workstation;
    std::array<bool, ModuleCount> m_on{};
};
