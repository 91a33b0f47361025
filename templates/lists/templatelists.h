#pragma once

#include "core/db/sqlstatement.h"

#include <QString>

class QStandardItemModel;
class TQuery;

// The template lists of the chooser and of template management that the database object does not
// build: searches by name, the department's template set and the on-line templates. Each gives
// the grid's columns 模板名称, 是否多份, 适应性别, 是否必须, 备注, [模板使用次数,] ywhdno, gsbh, kind.
namespace TemplateLists {

// The sex boxes: each unchecked one removes its SexFiter value (a null value then passes no filter).
struct SexFilter {
    bool common = true;
    bool male = true;
    bool female = true;
};

enum class Scope {
    OwnKinds,     // kind 0, kind 1 of the user's department, kind 2 of the user
    OwnPersonal,  // kind 2 of the user only
    NursingItems, // any kind, business items whose code holds "EMR060"
    Everything
};

struct User {
    QString name;
    QString deptName;
};

SqlStatement search(Scope scope, const User &user, const QString &name, const SexFilter &sex, bool withUseCount,
                    bool byUse);
// The templates of the department's set, in the set's order.
SqlStatement departmentSet(const QString &deptNo, bool withUseCount);
// Emr_WebBlGSNew, of one specialty unless it is null.
SqlStatement online(const QString &specialty, const QString &name, const SexFilter &sex);

// Replaces the model's rows and columns with the query's; the key columns come last and are named
// as the query names them (lower case on either back end).
void fill(QStandardItemModel *model, TQuery &query);
// Columns a grid keeps hidden: ywhdno, gsbh and kind.
bool isKeyColumn(const QString &name);

} // namespace TemplateLists
