#pragma once

#include <QString>

// One node of the basic element library, as the easy-element editor holds it.
struct TBaseElement {
    int id = 0;
    QString caption;
    QString BasicElementTypeID;  // "1" select, "2" input, "3" patient information, "-1" directory
    QString DefaultValue;        // read when an input element's page is shown
    QString ParentID;            // "-1" for a top-level node
    int IsMultiSelect = 0;
    int IsDir = 0;
    QString infofiled;
};
