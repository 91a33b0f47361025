#pragma once

#include <QString>

class TDataBase;

// The audit and archive state of one admission (EMR_DOC_EMR_INFO.SFSH and GuiDang). Each change is
// one update conditioned on the stored state, so that what another seat changed meanwhile is found
// rather than overwritten; it is committed before it is reported done.
namespace AdmissionState {

enum class Outcome {
    Done,
    AlreadyAudited,   // audit: SFSH was 1 already
    NotAudited,       // archive: SFSH is not 1
    AlreadyArchived,  // archive: GuiDang was 1 already
    NotArchived,      // unarchive: GuiDang was not 1
    NoAdmission,      // no row of that number and count
    Failed            // a statement or the commit failed
};

struct State {
    bool found = false;
    bool audited = false;   // SFSH = 1
    bool archived = false;  // GuiDang = 1
    bool failed = false;    // the read failed (reported by the runner)
};
State Read(TDataBase &db, const QString &zhuYuanNo, const QString &ruYuanCount);

// SFSH := 1 unless it is 1.
Outcome Audit(TDataBase &db, const QString &zhuYuanNo, const QString &ruYuanCount);
// GuiDang := 1 when SFSH = 1 and GuiDang = 0.
Outcome Archive(TDataBase &db, const QString &zhuYuanNo, const QString &ruYuanCount);
// GuiDang := 0 when it is 1, whatever SFSH holds.
Outcome Unarchive(TDataBase &db, const QString &zhuYuanNo, const QString &ruYuanCount);

} // namespace AdmissionState
