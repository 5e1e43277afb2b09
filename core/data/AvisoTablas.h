#pragma once

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

namespace krv3 {

// Tells the open lists which tables a committed operation changed. Announcements made while
// the program is busy are gathered and sent once, from the event loop, so a list that reads
// two tables changed by one save (or by several saves in a row) reloads once and never shows
// a half state.
class AvisoTablas : public QObject {
    Q_OBJECT
  public:
    explicit AvisoTablas(QObject* parent = nullptr) : QObject(parent) {}

    // Table names compare without regard to case ("KRVProducto" = "krvproducto").
    void anuncia(const QStringList& tablas);
    // Sends what is gathered now, without waiting for the event loop.
    void envia();
    bool pendiente() const { return !pendientes_.isEmpty(); }

    // True when a list reading `lee` must reload after `cambiaron` changed.
    static bool afecta(const QStringList& lee, const QStringList& cambiaron);

  signals:
    // The tables changed since the last announcement, in lower case.
    void cambiaron(const QStringList& tablas);

  private:
    QSet<QString> pendientes_;
    bool programado_ = false;
};

} // namespace krv3
