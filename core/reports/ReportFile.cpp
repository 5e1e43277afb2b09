/*
 * Converts a report definition to and from its JSON file, and saves it to or loads it from disk.
 * Writing goes through put, which leaves out values equal to those of a default-constructed
 * object, and through nameOf, which stores enumerations by name. Reading goes through one Reader:
 * each of its helpers falls back to a default when a key is absent and records only the first
 * error, with the path held in `where`. reportFromJson fills a local definition and assigns it to
 * *out only when no error was recorded, so a failed load leaves the caller's definition untouched.
 */
#include "core/reports/ReportFile.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include "core/reports/ReportArchivos.h"

namespace krv3 {

namespace {

// The exact value the "format" key must carry. reportFromJson refuses any other text, including
// other versions with the same "krv3-report " prefix.
const char* const FormatVersion = "krv3-report 1";

// Enumerations are stored by name so the files stay readable and survive reordering here.
template <typename E> struct Names;
// Each list is indexed by the enumerator's integer value, so its order follows the enum's
// declaration order: enumOf turns a matched index back with E(i), and nameOf looks a name up by
// int(value).
template <> struct Names<ReportElementKind> {
    static QStringList list() {
        return {QStringLiteral("label"), QStringLiteral("field"), QStringLiteral("expression"),
                QStringLiteral("line"),  QStringLiteral("box"),   QStringLiteral("image")};
    }
};
template <> struct Names<ReportBandKind> {
    static QStringList list() {
        return {QStringLiteral("title"),       QStringLiteral("pageHeader"),  QStringLiteral("pageFooter"),
                QStringLiteral("groupHeader"), QStringLiteral("groupFooter"), QStringLiteral("detail"),
                QStringLiteral("subDetail"),   QStringLiteral("summary")};
    }
};
template <> struct Names<ReportPaper> {
    static QStringList list() {
        return {QStringLiteral("Letter"), QStringLiteral("A4"), QStringLiteral("Legal")};
    }
};
template <> struct Names<ReportOrientation> {
    static QStringList list() { return {QStringLiteral("portrait"), QStringLiteral("landscape")}; }
};
template <> struct Names<ReportAlign> {
    static QStringList list() {
        return {QStringLiteral("left"), QStringLiteral("center"), QStringLiteral("right")};
    }
};

// An integer outside the list gives an empty string, because QStringList::value returns a default
// QString for an out-of-range index.
template <typename E> QString nameOf(E value) {
    return Names<E>::list().value(int(value));
}

// Reading stops at the first problem, and the message says where it is ("bands[2].elements[0]")
// and what was wrong with it, so a hand-edited file can be mended from the message alone.
struct Reader {
    QString error;
    QStringList where; // path of the object being read

    // Keeps only the first failure, and later calls return at once. With where = {"bands[2]",
    // "font"} and text "x", the error becomes "bands[2].font: x"; at the root it is the text
    // alone.
    void fail(const QString& text) {
        if (!error.isEmpty()) return;
        const QString at = where.join(QLatin1Char('.'));
        error = at.isEmpty() ? text : at + QStringLiteral(": ") + text;
    }
    bool ok() const { return error.isEmpty(); }

    // Every key must be one the format knows: a misspelt key would otherwise be ignored and the
    // report printed without what it asked for.
    void keys(const QJsonObject& o, std::initializer_list<const char*> known) {
        // Every key of the object is checked against the list. Each unknown key calls fail, but
        // only the first one ends up in error.
        for (auto it = o.begin(); it != o.end(); ++it) {
            bool found = false;
            for (const char* k : known)
                found |= it.key() == QLatin1String(k);
            if (!found) fail(QStringLiteral("clave desconocida \"%1\"").arg(it.key()));
        }
    }
    // An absent key gives an empty object, so every field read from it takes its fallback. A
    // present non-object fails, and toObject then also yields an empty object.
    QJsonObject object(const QJsonObject& o, const char* key) {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined()) return {};
        if (!v.isObject()) fail(QStringLiteral("\"%1\" debe ser un objeto").arg(QLatin1String(key)));
        return v.toObject();
    }
    // Same rule as object: an absent key gives an empty list, and a wrong type fails and then
    // yields an empty list.
    QJsonArray array(const QJsonObject& o, const char* key) {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined()) return {};
        if (!v.isArray()) fail(QStringLiteral("\"%1\" debe ser una lista").arg(QLatin1String(key)));
        return v.toArray();
    }
    // The objects of an array, each read with its index in `where`.
    template <typename F> void objects(const QJsonObject& o, const char* key, F&& read) {
        const QJsonArray list = array(o, key);
        // The loop stops at the first failure. The index is pushed onto where before reading, so
        // messages from inside an element name it, and it is popped whatever happened.
        for (int i = 0; i < list.size() && ok(); ++i) {
            where << QStringLiteral("%1[%2]").arg(QLatin1String(key)).arg(i);
            if (!list.at(i).isObject())
                fail(QStringLiteral("debe ser un objeto"));
            else
                read(list.at(i).toObject());
            where.removeLast();
        }
    }

    // The stored name must match an entry of Names<E> exactly, case included. An absent key
    // returns fallback silently; a non-string or unknown name fails and also returns fallback.
    template <typename E> E enumOf(const QJsonObject& o, const char* key, E fallback) {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined()) return fallback;
        const int i = v.isString() ? Names<E>::list().indexOf(v.toString()) : -1;
        if (i < 0)
            fail(QStringLiteral("valor desconocido en \"%1\": %2")
                     .arg(QLatin1String(key), v.isString() ? v.toString() : QStringLiteral("(no es texto)")));
        return i < 0 ? fallback : E(i);
    }
    double number(const QJsonObject& o, const char* key, double fallback) {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined()) return fallback;
        if (!v.isDouble()) fail(QStringLiteral("\"%1\" debe ser un número").arg(QLatin1String(key)));
        return v.toDouble(fallback);
    }
    // Reads through number, so type errors come from there. A value of 2.5 fails here because
    // int(2.5) is 2, and the truncated value is returned either way.
    int integer(const QJsonObject& o, const char* key, int fallback) {
        const double d = number(o, key, fallback);
        if (d != double(int(d))) fail(QStringLiteral("\"%1\" debe ser un número entero").arg(QLatin1String(key)));
        return int(d);
    }
    QString text(const QJsonObject& o, const char* key, const QString& fallback = {}) {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined()) return fallback;
        if (!v.isString()) fail(QStringLiteral("\"%1\" debe ser un texto").arg(QLatin1String(key)));
        return v.toString(fallback);
    }
    bool flag(const QJsonObject& o, const char* key, bool fallback) {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined()) return fallback;
        if (!v.isBool()) fail(QStringLiteral("\"%1\" debe ser true o false").arg(QLatin1String(key)));
        return v.toBool(fallback);
    }
    // Each non-string entry calls fail and still appends its toString(), an empty string, so the
    // list keeps its length. Only the first failure is reported.
    QStringList texts(const QJsonObject& o, const char* key) {
        QStringList out;
        for (const QJsonValue& v : array(o, key)) {
            if (!v.isString()) fail(QStringLiteral("\"%1\" debe ser una lista de textos").arg(QLatin1String(key)));
            out << v.toString();
        }
        return out;
    }
};

// Writes nothing when value equals fallback, which keeps defaults out of the file. Enum values go
// through nameOf; everything else is inserted as a JSON value.
template <typename T> void put(QJsonObject& o, const char* key, const T& value, const T& fallback) {
    if (value == fallback) return;
    if constexpr (std::is_enum_v<T>)
        o.insert(QLatin1String(key), nameOf(value));
    else
        o.insert(QLatin1String(key), value);
}

// Compares against a default-constructed ReportFont, so only changed members appear. An
// all-default font gives an empty object, which elementToJson does not write at all.
QJsonObject fontToJson(const ReportFont& f) {
    const ReportFont d;
    QJsonObject o;
    put(o, "family", f.family, d.family);
    put(o, "size", f.size, d.size);
    put(o, "bold", f.bold, d.bold);
    put(o, "italic", f.italic, d.italic);
    return o;
}

QJsonObject frameToJson(const ReportFrame& f) {
    const ReportFrame d;
    QJsonObject o;
    put(o, "top", f.top, d.top);
    put(o, "left", f.left, d.left);
    put(o, "bottom", f.bottom, d.bottom);
    put(o, "right", f.right, d.right);
    put(o, "width", f.width, d.width);
    return o;
}

// x, y, width and height are written unconditionally, unlike the other members, so every element's
// geometry appears in the file even when it matches the defaults.
QJsonObject elementToJson(const ReportElement& e) {
    const ReportElement d;
    QJsonObject o;
    o.insert(QStringLiteral("kind"), nameOf(e.kind)); // always, so every element says what it is
    put(o, "name", e.name, d.name);
    o.insert(QStringLiteral("x"), e.x);
    o.insert(QStringLiteral("y"), e.y);
    o.insert(QStringLiteral("width"), e.width);
    o.insert(QStringLiteral("height"), e.height);
    put(o, "text", e.text, d.text);
    put(o, "source", e.source, d.source);
    put(o, "column", e.column, d.column);
    put(o, "mask", e.mask, d.mask);
    put(o, "file", e.file, d.file);
    put(o, "align", e.align, d.align);
    if (!(e.font == d.font)) o.insert(QStringLiteral("font"), fontToJson(e.font));
    if (!(e.frame == d.frame)) o.insert(QStringLiteral("frame"), frameToJson(e.frame));
    put(o, "canGrow", e.canGrow, d.canGrow);
    put(o, "canShrink", e.canShrink, d.canShrink);
    put(o, "visibleIf", e.visibleIf, d.visibleIf);
    return o;
}

// Reads the keys in a fixed order, with fallbacks taken from a default ReportElement. name and the
// other plain texts fall back to an empty string rather than to the default element's value.
ReportElement elementFromJson(Reader& r, const QJsonObject& o) {
    ReportElement e;
    r.keys(o, {"kind", "name", "x", "y", "width", "height", "text", "source", "column", "mask", "file", "align",
               "font", "frame", "canGrow", "canShrink", "visibleIf"});
    e.kind = r.enumOf(o, "kind", e.kind);
    e.name = r.text(o, "name");
    e.x = r.number(o, "x", e.x);
    e.y = r.number(o, "y", e.y);
    e.width = r.number(o, "width", e.width);
    e.height = r.number(o, "height", e.height);
    e.text = r.text(o, "text");
    e.source = r.text(o, "source");
    e.column = r.text(o, "column");
    e.mask = r.text(o, "mask");
    e.file = r.text(o, "file");
    // A non-empty file name must pass nombreImagenValido. An empty one means no image and is not
    // checked.
    if (!e.file.isEmpty() && !nombreImagenValido(e.file))
        r.fail(QStringLiteral("\"file\" debe ser un nombre de archivo de la carpeta de datos: %1").arg(e.file));
    e.align = r.enumOf(o, "align", e.align);
    e.canGrow = r.flag(o, "canGrow", e.canGrow);
    e.canShrink = r.flag(o, "canShrink", e.canShrink);
    e.visibleIf = r.text(o, "visibleIf");
    // The object is fetched before "font" is pushed. A font that is not an object is therefore
    // reported at the element's path, while unknown keys inside it are reported under "font".
    const QJsonObject f = r.object(o, "font");
    r.where << QStringLiteral("font");
    r.keys(f, {"family", "size", "bold", "italic"});
    e.font.family = r.text(f, "family", e.font.family);
    e.font.size = r.number(f, "size", e.font.size);
    e.font.bold = r.flag(f, "bold", e.font.bold);
    e.font.italic = r.flag(f, "italic", e.font.italic);
    r.where.removeLast();
    const QJsonObject fr = r.object(o, "frame");
    r.where << QStringLiteral("frame");
    r.keys(fr, {"top", "left", "bottom", "right", "width"});
    e.frame.top = r.flag(fr, "top", e.frame.top);
    e.frame.left = r.flag(fr, "left", e.frame.left);
    e.frame.bottom = r.flag(fr, "bottom", e.frame.bottom);
    e.frame.right = r.flag(fr, "right", e.frame.right);
    e.frame.width = r.number(fr, "width", e.frame.width);
    r.where.removeLast();
    return e;
}

} // namespace

// QJsonObject keeps its keys sorted, so the written order does not depend on the insertion order
// used here.
QByteArray reportToJson(const ReportDefinition& report) {
    const ReportDefinition d;
    QJsonObject root;
    root.insert(QStringLiteral("format"), QLatin1String(FormatVersion));
    put(root, "title", report.title, d.title);
    put(root, "source", report.source, d.source);

    // Unlike the other objects, page is always written with every margin, so each file states its
    // paper and margins explicitly.
    QJsonObject page;
    page.insert(QStringLiteral("paper"), nameOf(report.page.paper));
    page.insert(QStringLiteral("orientation"), nameOf(report.page.orientation));
    page.insert(QStringLiteral("marginLeft"), report.page.marginLeft);
    page.insert(QStringLiteral("marginTop"), report.page.marginTop);
    page.insert(QStringLiteral("marginRight"), report.page.marginRight);
    page.insert(QStringLiteral("marginBottom"), report.page.marginBottom);
    root.insert(QStringLiteral("page"), page);

    // Groups and subDetail are written only when present. reportFromJson reads their absence as no
    // groups and an empty sub-detail.
    if (!report.groups.empty()) {
        QJsonArray groups;
        for (const ReportGroup& g : report.groups)
            groups.append(QJsonObject{{QStringLiteral("column"), g.column}});
        root.insert(QStringLiteral("groups"), groups);
    }
    if (report.subDetail.active()) {
        root.insert(
            QStringLiteral("subDetail"),
            QJsonObject{
                {QStringLiteral("source"), report.subDetail.source},
                {QStringLiteral("masterKeys"), QJsonArray::fromStringList(report.subDetail.masterKeys)},
                {QStringLiteral("detailKeys"), QJsonArray::fromStringList(report.subDetail.detailKeys)}});
    }
    QJsonArray bands;
    for (const ReportBand& b : report.bands) {
        QJsonObject o;
        o.insert(QStringLiteral("kind"), nameOf(b.kind));
        // "group" is written only for group header and footer bands, the only kinds whose index
        // reportFromJson checks against the group list.
        if (b.kind == ReportBandKind::GroupHeader || b.kind == ReportBandKind::GroupFooter)
            o.insert(QStringLiteral("group"), b.group);
        o.insert(QStringLiteral("height"), b.height);
        // Compared with an empty string, not with a default band's value.
        put(o, "visibleIf", b.visibleIf, QString());
        QJsonArray elements;
        for (const ReportElement& e : b.elements)
            elements.append(elementToJson(e));
        o.insert(QStringLiteral("elements"), elements);
        bands.append(o);
    }
    root.insert(QStringLiteral("bands"), bands);
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

ReportFileResult reportFromJson(const QByteArray& json, ReportDefinition* out) {
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    // A document that is a JSON array or scalar also fails here, with the parser's message
    // appended.
    if (doc.isNull() || !doc.isObject())
        return {false, QStringLiteral("no es una definición de reporte: ") + parseError.errorString()};
    const QJsonObject root = doc.object();
    const QJsonValue format = root.value(QStringLiteral("format"));
    // A missing or non-string format reads as an empty string and fails this prefix check, so the
    // generic message covers files that are not report definitions at all.
    if (!format.toString().startsWith(QLatin1String("krv3-report ")))
        return {false, QStringLiteral("no es una definición de reporte de KRV3")};
    // A later version may mean things this program would print wrongly: refuse it whole.
    if (format.toString() != QLatin1String(FormatVersion))
        return {false, QStringLiteral("versión desconocida del formato: \"%1\" (se lee \"%2\")")
                           .arg(format.toString(), QLatin1String(FormatVersion))};

    Reader r;
    ReportDefinition rep;
    r.keys(root, {"format", "title", "source", "page", "groups", "subDetail", "bands"});
    rep.title = r.text(root, "title");
    rep.source = r.text(root, "source");
    // A file without "page" leaves rep.page at its defaults, because every field falls back to the
    // value rep.page already holds.
    const QJsonObject page = r.object(root, "page");
    r.where << QStringLiteral("page");
    r.keys(page, {"paper", "orientation", "marginLeft", "marginTop", "marginRight", "marginBottom"});
    rep.page.paper = r.enumOf(page, "paper", rep.page.paper);
    rep.page.orientation = r.enumOf(page, "orientation", rep.page.orientation);
    rep.page.marginLeft = r.number(page, "marginLeft", rep.page.marginLeft);
    rep.page.marginTop = r.number(page, "marginTop", rep.page.marginTop);
    rep.page.marginRight = r.number(page, "marginRight", rep.page.marginRight);
    rep.page.marginBottom = r.number(page, "marginBottom", rep.page.marginBottom);
    r.where.removeLast();
    // Groups are read before bands, so each group band's index can be checked against
    // rep.groups.size() further down.
    r.objects(root, "groups", [&](const QJsonObject& g) {
        r.keys(g, {"column"});
        rep.groups.push_back({r.text(g, "column")});
    });
    const QJsonObject sub = r.object(root, "subDetail");
    r.where << QStringLiteral("subDetail");
    r.keys(sub, {"source", "masterKeys", "detailKeys"});
    rep.subDetail.source = r.text(sub, "source");
    rep.subDetail.masterKeys = r.texts(sub, "masterKeys");
    rep.subDetail.detailKeys = r.texts(sub, "detailKeys");
    // Each master key pairs with the detail key at the same position, so the two lists must be
    // equally long. Two empty lists pass.
    if (rep.subDetail.masterKeys.size() != rep.subDetail.detailKeys.size())
        r.fail(QStringLiteral("masterKeys y detailKeys deben tener las mismas columnas"));
    r.where.removeLast();
    r.objects(root, "bands", [&](const QJsonObject& bo) {
        ReportBand b;
        r.keys(bo, {"kind", "group", "height", "elements", "visibleIf"});
        b.kind = r.enumOf(bo, "kind", b.kind);
        // A band of any kind may carry "group". It defaults to 0, and only group bands check it.
        b.group = r.integer(bo, "group", 0);
        b.height = r.number(bo, "height", b.height);
        b.visibleIf = r.text(bo, "visibleIf");
        r.objects(bo, "elements", [&](const QJsonObject& eo) { b.elements.push_back(elementFromJson(r, eo)); });
        // Example: with two groups, a groupHeader band with group 2 fails with "banda de grupo 2
        // sin grupo definido".
        if ((b.kind == ReportBandKind::GroupHeader || b.kind == ReportBandKind::GroupFooter) &&
            (b.group < 0 || b.group >= int(rep.groups.size())))
            r.fail(QStringLiteral("banda de grupo %1 sin grupo definido").arg(b.group));
        rep.bands.push_back(std::move(b));
    });
    // On any failure *out is left as it was and rep is discarded.
    if (!r.ok()) return {false, r.error};
    *out = std::move(rep);
    return {true, {}};
}

// Opening a QSaveFile writes into a temporary file that commit() puts in place of path, so
// returning before commit leaves any existing file as it was. Every message starts with the path,
// as in loadReport.
ReportFileResult saveReport(const ReportDefinition& report, const QString& path) {
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return {false, path + QStringLiteral(": ") + f.errorString()};
    const QByteArray json = reportToJson(report);
    // flush() before commit(): commit() alone lets a failed last write pass as an empty file.
    if (f.write(json) != json.size() || !f.flush() || !f.commit())
        return {false, path + QStringLiteral(": ") + f.errorString()};
    return {true, {}};
}

ReportFileResult loadReport(const QString& path, ReportDefinition* out) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {false, path + QStringLiteral(": ") + f.errorString()};
    // Parse errors come back without the file name, so the path is prefixed here; an open failure
    // already carries it.
    ReportFileResult r = reportFromJson(f.readAll(), out);
    if (!r.ok) r.error = path + QStringLiteral(": ") + r.error;
    return r;
}

// QFile::exists is checked first, so a path that exists but cannot be opened reaches loadReport
// and reports its open error.
ReportFileResult loadReportOrTemplate(const QString& path, ReportDefinition* out) {
    if (!QFile::exists(path)) {
        *out = nuevoReporte();
        return {true, {}};
    }
    return loadReport(path, out);
}

} // namespace krv3
