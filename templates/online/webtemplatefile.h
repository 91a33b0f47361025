#pragma once

#include <QString>

struct DocumentContext;
struct WSTemplate;

// The local side of an on-line template: its file in "WebTemp" of the program folder, named only by
// what the service sends, which is taken as untrusted: a plain file name and an http(s) address.
class WebTemplateFile {
public:
    // No "/", "\", "..", ":", control characters or leading "."; at most 255 bytes.
    static bool plainFileName(const QString &name);
    static bool downloadAddress(const QString &address);
    // "WebTemp" of the program folder, made when missing; empty when it cannot be made.
    static QString folder();
    // The template's file; empty, with the reason shown, when its name is refused or the folder is
    // missing.
    static QString localPath(const WSTemplate &record);
    // Whether the file is a template exchange file whose first template the document object loads;
    // told to the user when not. The context's exchange connection is closed again.
    static bool check(const DocumentContext &context, const QString &path);
};
