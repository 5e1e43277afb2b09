/*
 * Builds the "Acerca del Sistema" dialog. It has one rich-text label with the program's version
 * line and the maker's details, then one clickable label per URL from enlaces(), then an OK button
 * that accepts. Each link is opened through abre_, which by default hands the URL to
 * QDesktopServices and can be replaced through setAbridor. A false result from abre_ makes the
 * application beep. The labels go into links_ in the order of enlaces(), so enlaceLabels()[i]
 * shows enlaces()[i].
 */
#include "ui/session/TfmVLMAbout.h"

#include "core/session/Sesion.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

namespace krv3 {

namespace {
// The maker's identification, postal address and contact line, and below its pages: the
// reserved ".example" names stand until the maker's own are written here.
const char* const Fabricante = "Valmera · Sistemas Administrativos para la Construcción";
const char* const Domicilio = "Monterrey, N.L., México";
const char* const Contacto = "Soporte: soporte@valmera.example";
} // namespace

// This order also pairs each URL with the captions list in the constructor: 0 "Página web", 1
// Facebook, 2 LinkedIn. A fourth URL would get an empty caption, because captions.value(i) returns
// a default QString past the end.
QList<QUrl> TfmVLMAbout::enlaces() {
    return {QUrl(QStringLiteral("https://www.valmera.example/")),
            QUrl(QStringLiteral("https://www.valmera.example/facebook")),
            QUrl(QStringLiteral("https://www.valmera.example/linkedin"))};
}

TfmVLMAbout::TfmVLMAbout(QWidget* parent)
    : QDialog(parent), abre_([](const QUrl& url) { return QDesktopServices::openUrl(url); }) {
    setObjectName(QStringLiteral("TfmVLMAbout"));
    setWindowTitle(QStringLiteral("Acerca del Sistema"));
    setStyleSheet(QStringLiteral("QDialog { background: white; }"));
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(this);
    text->setObjectName(QStringLiteral("lbAcercaDe"));
    text->setTextFormat(Qt::RichText);
    // Every inserted value is HTML-escaped because the label is rich text. An ampersand or angle
    // bracket in the version or contact text would otherwise be read as markup.
    text->setText(
        QStringLiteral("<h3>KRV3 Compras</h3><p>%1</p><p>Sistema de compras para empresas constructoras:<br>"
                       "proveedores, productos, presupuestos de obra, órdenes de compra,<br>recepciones, "
                       "pagos y contratos.</p>"
                       "<p>Versión para Linux, con base de datos SQLite o PostgreSQL.</p>"
                       "<p><b>%2</b><br>%3<br>%4</p>")
            .arg(Version::lineaVersion(Version::fechaExe()).toHtmlEscaped(),
                 QString::fromUtf8(Fabricante).toHtmlEscaped(), QString::fromUtf8(Domicilio).toHtmlEscaped(),
                 QString::fromUtf8(Contacto).toHtmlEscaped()));
    layout->addWidget(text);
    const QStringList captions = {QStringLiteral("Página web"), QStringLiteral("Facebook"),
                                  QStringLiteral("LinkedIn")};
    const QList<QUrl> urls = enlaces();
    for (int i = 0; i < urls.size(); ++i) {
        auto* link = new QLabel(this);
        link->setObjectName(QStringLiteral("lbEnlace%1").arg(i + 1));
        link->setAccessibleName(captions.value(i));
        link->setTextFormat(Qt::RichText);
        link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
        // The href takes the fully encoded URL, so the attribute holds no raw spaces or quotes.
        // The visible text and the tooltip use the display form, escaped for the rich-text label.
        link->setText(QStringLiteral("%1: <a href=\"%2\">%3</a>")
                          .arg(captions.value(i).toHtmlEscaped(), urls[i].toString(QUrl::FullyEncoded),
                               urls[i].toDisplayString().toHtmlEscaped()));
        link->setToolTip(urls[i].toDisplayString());
        // Through the shell's own "open": the default browser shows the page.
        connect(link, &QLabel::linkActivated, this, [this](const QString& href) {
            // linkActivated hands back the href string, which is turned into a QUrl again here.
            if (!abre_(QUrl(href))) QApplication::beep();
        });
        links_ << link;
        layout->addWidget(link);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}

} // namespace krv3
