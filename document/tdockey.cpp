/*
 * Compares two data elements field by field.
 */
#include "document/tdockey.h"

bool TDocKey::operator==(const TDocKey &o) const
{
    // Every field of the struct takes part, so a new field must be added here or two elements
    // differing only in it would count as equal.
    return GUID == o.GUID && DateGroupNo == o.DateGroupNo && kind == o.kind && Must == o.Must
           && IsMutile == o.IsMutile && values == o.values && DefineStr == o.DefineStr && DateFiled == o.DateFiled
           && TimeFormate == o.TimeFormate && DateFiledTimeFormate == o.DateFiledTimeFormate
           && SplitStr == o.SplitStr && resulttext == o.resulttext && BdsKind == o.BdsKind
           && bdsvalues == o.bdsvalues && fontname == o.fontname && fontsize == o.fontsize
           && fontcolor == o.fontcolor && ShowLine == o.ShowLine;
}
