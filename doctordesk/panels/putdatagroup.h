#pragma once

#include <QString>
#include <functional>

class Tfm_EditSub;

// Puts the data group `id` into the page: into the group's elements where the page's body has any,
// else the group's text at the caret. `fill` makes the working document hold the groups wanted (the
// patient's, or a typical case's) once the body has been searched; when it fails nothing is put.
void PutDataGroup(Tfm_EditSub &page, const QString &id, const std::function<bool()> &fill);
