#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <functional>

namespace krv3 {

class Database;

// FechaServidor / HoraServidor: the PC's clock in mode 1 (the default until the
// parameters are loaded), the database server's clock in any other mode.
class Reloj {
  public:
    explicit Reloj(Database& db);

    void setModo(int modo) { modo_ = modo; }
    int modo() const { return modo_; }
    void setPcClock(std::function<QDateTime()> clock) { pcClock_ = std::move(clock); }

    QDateTime ahora();
    QDate FechaServidor() { return ahora().date(); }
    QTime HoraServidor() { return ahora().time(); }

  private:
    Database& db_;
    int modo_ = 1;
    std::function<QDateTime()> pcClock_;
};

} // namespace krv3
