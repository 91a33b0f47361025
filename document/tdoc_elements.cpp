/*
 * Manages the keys that tie tagged items in the document to their settings, held in Groups by data
 * group. An item's tag equals its key's GUID, which is how keys are looked up and how unused ones
 * are recognised. Groups is the working state; the XML trees are converted to and from it only by
 * the read and write methods, so later key changes reach XMLDocument1 only through
 * WriteElementXml().
 */
#include "document/tdoc.h"

#include "document/elementxml.h"

#include "itemproperty.h"
#include "pagedocument.h"
#include "tdmod.h"

#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <algorithm>

namespace {
// Tags of the area's items read from the text itself: inside tables every tagged item counts,
// outside them every one but a check box (text runs, emptied text items and pictures).
void collectTags(QTextDocument *doc, QStringList *tags)
{
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        const bool inTable = QTextCursor(block).currentTable() != nullptr;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            const QTextCharFormat format = fragment.charFormat();
            const QString tag = format.stringProperty(ItemProperty::Tag);
            if (tag.isEmpty() || (!inTable && format.objectType() == ItemProperty::CheckBoxObject))
                continue;
            tags->append(tag);
        }
    }
}
}

void TDoc::AddKey(const TDocKey &key)
{
    for (TDocGroup &group : Groups) {
        if (group.DataGroupID == key.DateGroupNo) {
            group.Keys << key;
            return;
        }
    }
    TDocGroup group;
    group.guid = TDMod::NewGuid();
    group.DataGroupID = key.DateGroupNo;
    group.Keys << key;
    Groups << group;
}

// Copies out the first match and leaves *key untouched when there is none.
bool TDoc::FindKey(const QString &guid, TDocKey *key) const
{
    for (const TDocGroup &group : Groups) {
        for (const TDocKey &candidate : group.Keys) {
            if (candidate.GUID == guid) {
                *key = candidate;
                return true;
            }
        }
    }
    return false;
}

// Unlike FindKey(), this returns the last match, and as a pointer into Groups for editing in
// place. Adding or removing keys or groups can invalidate it.
TDocKey *TDoc::GetKey(const QString &guid)
{
    TDocKey *found = nullptr;
    for (TDocGroup &group : Groups) {
        for (TDocKey &candidate : group.Keys) {
            if (candidate.GUID == guid)
                found = &candidate;
        }
    }
    return found;
}

void TDoc::PurgeUnusedKeys(const PageDocument &document)
{
    KeyTags.clear();
    // All three areas must be collected before anything is removed, or a key used only in the
    // header would be lost.
    for (EditorArea area : {EditorArea::Header, EditorArea::Footer, EditorArea::Body})
        collectTags(document.area(area), &KeyTags);
    const QSet<QString> used(KeyTags.cbegin(), KeyTags.cend());
    // Runs backwards so that removeAt() shifts only groups already handled: removing index 1 of 3
    // moves index 2 down, which has been visited.
    for (int g = Groups.size() - 1; g >= 0; --g) {
        QVector<TDocKey> &keys = Groups[g].Keys;
        keys.erase(std::remove_if(keys.begin(), keys.end(),
                                  [&used](const TDocKey &key) { return !used.contains(key.GUID); }),
                   keys.end());
        if (keys.isEmpty())
            Groups.removeAt(g);
    }
}

void TDoc::WriteElementXml()
{
    DateXML->XMLDocument1 = ElementXml::write(GUID, Groups);
}

bool TDoc::ReadElementXml()
{
    const ElementXml::Read read = ElementXml::read(DateXML->XMLDocument1);
    if (!read.ok)
        return false;
    // A tree without a root can still read as ok; the current GUID is then kept, but Groups is
    // replaced.
    if (!DateXML->XMLDocument1.documentElement().isNull())
        GUID = read.guid;
    Groups = read.groups;
    return true;
}

bool TDoc::ReadSubTemplateElementXml()
{
    const ElementXml::Read read = ElementXml::read(DateXML->XMLDocument2, false);
    if (!read.ok)
        return false;
    SubGroups = read.groups;
    if (!DateXML->XMLDocument2.documentElement().isNull())
        GUID = read.guid;
    return true;
}
