#pragma once

#include "core/profile/patientlistsettings.h"
#include "patients/troomdate.h"

#include <QAbstractListModel>
#include <QVector>

// The cards of the list: one item per row of the list, its texts built each time the view asks.
class BedCardModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        LinesRole = Qt::UserRole + 1, // QStringList: the card's lines 1 to 5
        PictureRole,                  // int: 0 the woman's picture, 1 the man's
        InHospitalRole,               // bool: state "在院"
        ArchivedRole                  // bool
    };

    BedCardModel(PatientListSettings::Cards cards, QObject *parent = nullptr);

    // The list form owns the rows; the model reads them through this pointer.
    void SetRows(const QVector<TRoomDate> *rows);
    // Item count follows the rows again (the list calls it after every change of the rows).
    void Reset();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    static QStringList Lines(const TRoomDate &row, PatientListSettings::Cards cards);

private:
    PatientListSettings::Cards m_cards;
    const QVector<TRoomDate> *m_rows = nullptr;
};
