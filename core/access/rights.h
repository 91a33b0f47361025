#pragma once

#include <QString>

// The rights check of the four programs that carry one: a named right (EMR_QX.qxmc) of the program's
// workstation, held through EMR_YHBQX or by every user of rights group 10, or granted for one
// operation by another user in the dialog Tfm_checkpower.

// True when the card holds the right at this program's workstation. Card and right are compared as
// passed. A failed query is reported by the statement runner and counts as not held.
bool HasPower(const QString &card, const QString &right);

// The guard of an operation: true at once when the card holds the right; otherwise asks in
// Tfm_checkpower for the card and work password of a user who holds it. Every such grant is written
// to the operation log; a grant that cannot be logged is refused.
bool CheckPower(const QString &card, const QString &right);

// Verifies the authorising user typed into the dialog: not locked by the login policy, enabled, with
// the program's login column, the right work password (a wrong one counts towards the policy's lock),
// and holding the right. Shows the refusal messages of the verification.
bool CheckGrantor(const QString &card, const QString &password, const QString &right);
