/*
 * Presents the patient rows to a list view as cards without copying them. The rows must outlive
 * the model's use of them, and a change to them needs a following Reset, because rowCount and data
 * read them through the pointer on each request.
 */
#include "patients/bedcardmodel.h"

BedCardModel::BedCardModel(PatientListSettings::Cards cards, QObject *parent)
    : QAbstractListModel(parent), m_cards(cards)
{
}

void BedCardModel::SetRows(const QVector<TRoomDate> *rows)
{
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

void BedCardModel::Reset()
{
    beginResetModel();
    endResetModel();
}

int BedCardModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_rows ? 0 : int(m_rows->size());
}

QStringList BedCardModel::Lines(const TRoomDate &r, PatientListSettings::Cards cards)
{
    if (cards == PatientListSettings::Cards::Nurse)
        return {QStringLiteral("床  号:") + r.bed.trimmed(), QStringLiteral("姓  名:") + r.name.trimmed(),
                QStringLiteral("性  别:") + r.sex.trimmed(), QStringLiteral("住院号:") + r.zhuYuanNo.trimmed(),
                QStringLiteral("病案号:") + r.caseNo.trimmed()};
    QString diagnosis = r.diagnosis.trimmed();
    // Seven characters or more become five and two dots, so "急性化脓性阑尾炎" turns into "急性化脓性..", while
    // six stay whole.
    if (diagnosis.size() > 6)
        diagnosis = diagnosis.left(5) + QStringLiteral("..");
    return {QStringLiteral("床  号:") + r.bed.trimmed(), QStringLiteral("姓  名:") + r.name.trimmed(),
            QStringLiteral("年  龄:") + r.age.trimmed(), QStringLiteral("住院号:") + r.zhuYuanNo.trimmed(),
            QStringLiteral("诊  断:") + diagnosis};
}

QVariant BedCardModel::data(const QModelIndex &index, int role) const
{
    // Without rows, or for an index left from a longer list, the view gets an empty value.
    if (!m_rows || !index.isValid() || index.row() >= m_rows->size())
        return {};
    const TRoomDate &r = m_rows->at(index.row());
    switch (role) {
    case LinesRole:
        return Lines(r, m_cards);
    case PictureRole:
        // A sex other than "女", an empty one included, gets the man's picture.
        return r.sex.trimmed() == QStringLiteral("女") ? 0 : 1;
    case InHospitalRole:
        return r.state == QStringLiteral("在院");
    case ArchivedRole:
        return r.archived;
    case Qt::ToolTipRole:
        return Lines(r, m_cards).join(QLatin1Char('\n'));
    default:
        return {};
    }
}
