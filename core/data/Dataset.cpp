#include "core/data/Dataset.h"

#include "core/data/AppContext.h"
#include "core/data/RegistroReglas.h"
#include "core/data/SchemaCatalog.h"
#include "core/data/ValorColumna.h"

#include <QSqlRecord>

#include <optional>

namespace krv3 {

namespace {

// The bound form of a value that setValue already put in the program's form: the cheap cases
// directly, anything else through toBindValue. Gives exactly what toBindValue gives.
QVariant enlazable(ColumnType type, const QVariant& v) {
    if (v.isNull() || !v.isValid()) return QVariant();
    switch (type) {
    case ColumnType::Money:
        if (v.metaType() == QMetaType::fromType<Money>()) return v.value<Money>().toSqlText();
        break;
    case ColumnType::Text:
        if (v.typeId() == QMetaType::QString) return v;
        break;
    case ColumnType::Integer:
        if (v.typeId() == QMetaType::LongLong) return v;
        break;
    case ColumnType::SmallInt:
        if (v.typeId() == QMetaType::Int) return v;
        break;
    case ColumnType::Real:
        if (v.typeId() == QMetaType::Double) return v;
        break;
    case ColumnType::Date:
        if (v.typeId() == QMetaType::QDate) return v.toDate().isValid() ? v : QVariant();
        break;
    case ColumnType::Time:
        if (v.typeId() == QMetaType::QTime) return v.toTime().isValid() ? v : QVariant();
        break;
    case ColumnType::Timestamp:
        if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().isValid() ? v : QVariant();
        break;
    }
    return toBindValue(type, v);
}

// What a written value reads back as: a value already in the program's form is itself (an
// amount's bound text is exact; a date or time that is not valid was bound as null), anything else
// is read back from its bound form.
QVariant leido(ColumnType type, const QVariant& v) {
    if (v.isNull() || !v.isValid()) return QVariant();
    switch (type) {
    case ColumnType::Money:
        if (v.metaType() == QMetaType::fromType<Money>()) return v;
        break;
    case ColumnType::Text:
    case ColumnType::Integer:
    case ColumnType::SmallInt:
    case ColumnType::Real:
    case ColumnType::Date:
    case ColumnType::Time:
    case ColumnType::Timestamp: {
        const QVariant b = enlazable(type, v);
        if (b.isNull()) return QVariant();
        if (b.metaType() == v.metaType()) return v; // bound as it was, without a conversion
        break;
    }
    }
    return valorDeColumna(type, toBindValue(type, v));
}

// Stores every detail row below ds that is being typed, each before its own details.
void postEditingDetails(Dataset& ds) {
    for (Dataset* d : ds.details()) {
        if (d->isEditing())
            d->post(); // posts its own details after itself
        else
            postEditingDetails(*d);
    }
}
} // namespace

Dataset::Dataset(Database& db, const TableDef& table, Rules* rules) : db_(db), table_(table), rules_(rules) {}

Dataset::Dataset(Database& db, const QString& tableName, Rules* rules)
    : Dataset(db, SchemaCatalog::instance().require(tableName), rules) {}

Dataset::Dataset(Database& db, const TableDef& table) : Dataset(db, table, nullptr) {
    if (RegistroReglas::global().tieneReglas(table.name))
        throw DbError(DbError::Kind::Other,
                      QStringLiteral("La tabla %1 tiene reglas de registro; no se abre sin ellas.").arg(table.name));
}

Dataset::Dataset(Database& db, const QString& tableName)
    : Dataset(db, SchemaCatalog::instance().require(tableName)) {}

Dataset::Dataset(AppContext& ctx, const QString& tableName)
    : Dataset(ctx.db, SchemaCatalog::instance().require(tableName), nullptr) {
    ownedRules_ = RegistroReglas::global().crea(ctx, table_.name);
    rules_ = ownedRules_.get();
}

Dataset::~Dataset() {
    if (master_) std::erase(master_->details_, this);
    for (Dataset* d : details_)
        d->master_ = nullptr;
}

int Dataset::col(const QString& column) const {
    const int i = table_.indexOf(column);
    if (i < 0)
        throw DbError(DbError::Kind::Other,
                      QStringLiteral("Campo '%1' no existe en %2").arg(column, table_.name));
    return i;
}

void Dataset::open(const QString& condition, const Binds& binds, const QStringList& orderBy) {
    for (const QString& c : orderBy)
        if (!isPlainIdentifier(c) || table_.indexOf(c) < 0)
            throw DbError(DbError::Kind::Other, QStringLiteral("Orden no válido: ") + c);
    condition_ = condition;
    binds_ = binds;
    orderBy_ = orderBy;
    if (master_)
        reloadFromMaster();
    else
        load(condition_, binds_);
}

void Dataset::close() {
    rows_.clear();
    buffer_.clear();
    original_.clear();
    current_ = -1;
    state_ = State::Inactive;
    for (Dataset* d : details_)
        d->close();
    notify();
}

void Dataset::load(const QString& condition, const Binds& binds) {
    QStringList names;
    for (const ColumnDef& c : table_.columns)
        names << c.name;
    QString sql =
        QStringLiteral("SELECT ") + names.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + table_.name;
    if (!condition.isEmpty()) sql += QStringLiteral(" WHERE ") + condition;
    const QStringList order = orderBy_.isEmpty() ? table_.key : orderBy_;
    if (!order.isEmpty()) sql += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
    QSqlQuery q = db_.exec(sql, binds);
    rows_.clear();
    const int n = int(table_.columns.size());
    while (q.next()) {
        Row r(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            r[size_t(i)] = valorDeColumna(table_.columns[size_t(i)].type, q.value(i));
        rows_.push_back(std::move(r));
    }
    state_ = State::Browse;
    current_ = rows_.empty() ? -1 : 0;
    bof_ = true;
    eof_ = rows_.empty();
    afterScroll();
}

void Dataset::refresh() {
    if (state_ == State::Inactive) return;
    if (isEditing())
        throw DbError(DbError::Kind::Other,
                      QStringLiteral("No se puede refrescar mientras se edita ") + table_.name);
    QVariantList keyValues;
    if (current_ >= 0)
        for (const QString& k : table_.key)
            keyValues << rows_[size_t(current_)][size_t(col(k))];
    if (master_)
        reloadFromMaster();
    else
        load(condition_, binds_);
    if (!keyValues.isEmpty()) locate(table_.key, keyValues);
}

void Dataset::setMaster(Dataset* master, const QStringList& linkColumns) {
    if (master_) std::erase(master_->details_, this);
    master_ = master;
    links_ = linkColumns;
    for (const QString& l : links_)
        col(l);
    if (master_) master_->details_.push_back(this);
}

bool Dataset::anyDetailEditing() const {
    for (const Dataset* d : details_)
        if (d->isEditing() || d->anyDetailEditing()) return true;
    return false;
}

void Dataset::reloadFromMaster() {
    if (!master_ || master_->state_ == State::Inactive) {
        close();
        return;
    }
    if (master_->state_ == State::Insert || master_->current_ < 0) {
        // A master not yet stored has no details.
        rows_.clear();
        state_ = State::Browse;
        current_ = -1;
        bof_ = eof_ = true;
        afterScroll();
        return;
    }
    QStringList conditions;
    Binds binds;
    for (const QString& l : links_) {
        conditions << l + QStringLiteral(" = ?");
        binds << master_->value(l);
    }
    if (!condition_.isEmpty()) {
        conditions << QLatin1Char('(') + condition_ + QLatin1Char(')');
        binds += binds_;
    }
    load(conditions.join(QStringLiteral(" AND ")), binds);
}

void Dataset::afterScroll() {
    calc_.clear();
    if (rules_ && (current_ >= 0 || state_ == State::Insert)) rules_->calcFields(*this);
    for (Dataset* d : details_)
        d->reloadFromMaster();
    notify();
}

void Dataset::notify() {
    for (const auto& l : listeners_)
        l();
}

void Dataset::first() {
    moveTo(0);
    bof_ = true;
}
void Dataset::last() {
    moveTo(recordCount() - 1);
    eof_ = true;
}

void Dataset::next() {
    if (current_ + 1 >= recordCount()) {
        eof_ = true;
        return;
    }
    moveTo(current_ + 1);
}

void Dataset::prior() {
    if (current_ <= 0) {
        bof_ = true;
        return;
    }
    moveTo(current_ - 1);
}


void Dataset::moveTo(int row) {
    // Leaving a row stores what is being typed in it and in its details: reading the next
    // row's details must never drop a detail row nobody saved.
    if (isEditing())
        post();
    else
        postEditingDetails(*this);
    if (rows_.empty()) {
        current_ = -1;
        bof_ = eof_ = true;
        return;
    }
    current_ = std::clamp(row, 0, recordCount() - 1);
    bof_ = eof_ = false;
    afterScroll();
}

bool Dataset::locate(const QStringList& columns, const QVariantList& values) {
    std::vector<int> idx;
    for (const QString& c : columns)
        idx.push_back(col(c));
    for (int r = 0; r < recordCount(); ++r) {
        bool match = true;
        for (size_t i = 0; i < idx.size() && match; ++i) {
            const QVariant& v = rows_[size_t(r)][size_t(idx[i])];
            match = v.toString() == values.value(qsizetype(i)).toString();
        }
        if (match) {
            moveTo(r);
            return true;
        }
    }
    return false;
}

QVariant Dataset::value(const QString& column) const {
    const int i = col(column);
    if (isEditing()) return buffer_[size_t(i)];
    if (current_ < 0) return QVariant();
    return rows_[size_t(current_)][size_t(i)];
}

QVariant Dataset::oldValue(const QString& column) const {
    const int i = col(column);
    if (state_ == State::Edit) return original_[size_t(i)];
    if (state_ == State::Insert || current_ < 0) return QVariant();
    return rows_[size_t(current_)][size_t(i)];
}

void Dataset::setValue(const QString& column, const QVariant& v) {
    const int i = col(column);
    if (!isEditing()) edit();
    buffer_[size_t(i)] = valorDeColumna(table_.columns[size_t(i)].type, v);
    given_[size_t(i)] = 1;
}

QDate Dataset::date(const QString& column) const {
    return valorDeColumna(ColumnType::Date, value(column)).toDate();
}

QTime Dataset::time(const QString& column) const {
    return valorDeColumna(ColumnType::Time, value(column)).toTime();
}

void Dataset::append() {
    if (state_ == State::Inactive)
        throw DbError(DbError::Kind::Other, QStringLiteral("La tabla %1 no está abierta").arg(table_.name));
    if (isEditing())
        post();
    else
        postEditingDetails(*this);
    if (rules_) rules_->beforeInsert(*this);
    buffer_.assign(table_.columns.size(), QVariant());
    // A new record shows the stored defaults at once, and the insert then writes them.
    for (size_t i = 0; i < table_.columns.size(); ++i)
        buffer_[i] = valorDeColumna(table_.columns[i].type, table_.columns[i].defaultValue);
    original_.clear();
    // Only what is given from here on is written: the link to the master, the rules' defaults,
    // the user's values. Every other column takes the table's DEFAULT, shown above already.
    given_.assign(table_.columns.size(), 0);
    state_ = State::Insert;
    if (master_ && master_->current_ >= 0)
        for (const QString& l : links_) {
            buffer_[size_t(col(l))] = master_->value(l);
            given_[size_t(col(l))] = 1;
        }
    try {
        if (rules_) rules_->onNewRecord(*this);
    } catch (...) {
        cancel();
        throw;
    }
    calc_.clear();
    if (rules_) rules_->calcFields(*this);
    for (Dataset* d : details_)
        d->reloadFromMaster();
    notify();
}

void Dataset::edit() {
    if (isEditing()) return;
    if (current_ < 0)
        throw DbError(DbError::Kind::Other, QStringLiteral("No hay registro para editar en ") + table_.name);
    buffer_ = rows_[size_t(current_)];
    original_ = buffer_;
    given_.assign(table_.columns.size(), 0);
    state_ = State::Edit;
    notify();
}

QVariant Dataset::valueAt(int row, const QString& column) const {
    const int i = col(column);
    if (row == current_ && state_ == State::Edit) return buffer_[size_t(i)];
    if (row < 0 || row >= recordCount()) return QVariant();
    return rows_[size_t(row)][size_t(i)];
}

void Dataset::cancel() {
    if (!isEditing()) return;
    buffer_.clear();
    original_.clear();
    given_.clear();
    state_ = State::Browse;
    afterScroll();
}

void Dataset::post() {
    if (!isEditing()) return;
    // The row and every write its rules make (numbers drawn, roll-ups, audit rows) are one
    // unit: a failure anywhere stores none of them and leaves the record in edit as typed.
    const State editState = state_;
    const Row typed = buffer_;
    const Row original = original_;
    const std::vector<char> given = given_;
    const int row = current_;
    const Row storedBefore = editState == State::Edit ? rows_[size_t(row)] : Row();
    bool applied = false;
    try {
        // Without rules the row is one statement: outside a caller's transaction it stands alone,
        // inside one it gets the savepoint that keeps a failure from spoiling the caller's work.
        // With rules, the row and what the rules write are one unit, and the statement has a
        // savepoint of its own so that a rule can correct the row and try again.
        const bool unidad = rules_ || db_.transactionDepth() > 0;
        std::optional<Transaction> t;
        if (unidad) t.emplace(db_);
        if (rules_) rules_->beforePost(*this);
        for (int attempt = 0;; ++attempt) {
            try {
                const auto escribe = [&] { state_ == State::Insert ? insertRow() : updateRow(); };
                if (rules_ && maxPostRetries_ > 0)
                    db_.withSavepoint(escribe);
                else
                    escribe();
                break;
            } catch (const DbError& e) {
                if (!rules_ || attempt >= maxPostRetries_ ||
                    rules_->onPostError(*this, e) != Rules::PostErrorAction::Retry)
                    throw;
            }
        }
        // What was written, read back into the program's form, becomes the row's original for
        // the next update; a column not written keeps the value it shows.
        Row stored(buffer_.size());
        for (size_t i = 0; i < buffer_.size(); ++i) {
            const ColumnType type = table_.columns[i].type;
            stored[i] = given_[i] ? leido(type, buffer_[i]) : buffer_[i];
        }
        if (state_ == State::Insert) {
            const int at = current_ < 0 ? recordCount() : current_ + 1;
            rows_.insert(rows_.begin() + at, std::move(stored));
            current_ = at;
        } else {
            rows_[size_t(current_)] = std::move(stored);
        }
        applied = true;
        buffer_.clear();
        original_.clear();
        given_.clear();
        state_ = State::Browse;
        bof_ = eof_ = false;
        if (rules_) rules_->afterPost(*this);
        if (t) t->commit();
    } catch (...) {
        if (applied) {
            if (editState == State::Insert) {
                if (current_ >= 0 && current_ < recordCount()) rows_.erase(rows_.begin() + current_);
            } else if (row >= 0 && row < recordCount()) {
                rows_[size_t(row)] = storedBefore;
            }
        }
        current_ = row;
        buffer_ = typed;
        original_ = original;
        given_ = given;
        state_ = editState;
        notify();
        throw;
    }
    // Details typed under this row are stored after it, before they are read again.
    postEditingDetails(*this);
    afterScroll();
}

void Dataset::insertRow() {
    QString names, marks;
    Binds binds;
    for (size_t i = 0; i < table_.columns.size(); ++i) {
        if (!given_[i]) continue; // the table's DEFAULT
        if (!binds.isEmpty()) {
            names += QStringLiteral(", ");
            marks += QStringLiteral(", ");
        }
        names += table_.columns[i].name;
        marks += QLatin1Char('?');
        binds << enlazable(table_.columns[i].type, buffer_[i]);
    }
    if (binds.isEmpty()) {
        db_.execute(QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table_.name));
        return;
    }
    db_.execute(QStringLiteral("INSERT INTO ") + table_.name + QStringLiteral(" (") + names +
                    QStringLiteral(") VALUES (") + marks + QLatin1Char(')'),
                binds);
}

void Dataset::whereFor(const Row& original, QString* where, Binds* binds, bool allColumns) const {
    QStringList terms;
    for (size_t i = 0; i < table_.columns.size(); ++i) {
        const ColumnDef& c = table_.columns[i];
        if (!allColumns && !table_.isKey(c.name)) continue;
        if (allColumns && c.type == ColumnType::Text && c.length == 0)
            continue; // long texts are not compared, as the data layer always did for memos
        terms << (c.type == ColumnType::Money ? db_.dialect().amountEquals(c.name, QStringLiteral("?"))
                                              : db_.dialect().nullSafeEquals(c.name, QStringLiteral("?")));
        *binds << enlazable(c.type, original[i]);
    }
    *where = terms.join(QStringLiteral(" AND "));
}

void Dataset::updateRow() {
    QStringList sets;
    Binds binds;
    for (size_t i = 0; i < table_.columns.size(); ++i) {
        if (!given_[i]) continue; // untouched since the edit began
        const ColumnDef& c = table_.columns[i];
        const QVariant now = enlazable(c.type, buffer_[i]);
        if (now == enlazable(c.type, original_[i]) && now.isNull() == original_[i].isNull())
            continue; // only changed columns are written, so concurrent edits of others survive
        sets << c.name + QStringLiteral(" = ?");
        binds << now;
    }
    if (sets.isEmpty()) return;
    QString where;
    whereFor(original_, &where, &binds,
             table_.updateMode == UpdateMode::ByAllColumns || table_.key.isEmpty());
    const int touched = db_.execute(
        QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(table_.name, sets.join(QStringLiteral(", ")), where),
        binds);
    if (touched == 0) throw DbError(DbError::Kind::RecordChanged, QLatin1String(RecordChangedText));
}

void Dataset::deleteRow() {
    QString where;
    Binds binds;
    whereFor(rows_[size_t(current_)], &where, &binds,
             table_.updateMode == UpdateMode::ByAllColumns || table_.key.isEmpty());
    const int touched = db_.execute(QStringLiteral("DELETE FROM %1 WHERE %2").arg(table_.name, where), binds);
    if (touched == 0) throw DbError(DbError::Kind::RecordChanged, QLatin1String(RecordChangedText));
}

void Dataset::remove() {
    if (state_ == State::Insert) {
        cancel();
        return;
    }
    if (isEditing()) cancel();
    if (current_ < 0) return;
    // The guards, the delete and what the rules remove or recompute after it are one unit.
    const int row = current_;
    const Row removed = rows_[size_t(row)];
    bool applied = false;
    try {
        Transaction t(db_);
        if (rules_) rules_->beforeDelete(*this);
        db_.withSavepoint([&] { deleteRow(); });
        deleted_.clear();
        for (size_t i = 0; i < table_.columns.size(); ++i)
            deleted_.insert(table_.columns[i].name.toLower(), removed[i]);
        rows_.erase(rows_.begin() + row);
        applied = true;
        if (current_ >= recordCount()) current_ = recordCount() - 1;
        if (rules_) rules_->afterDelete(*this);
        t.commit();
    } catch (...) {
        if (applied) rows_.insert(rows_.begin() + std::min(row, recordCount()), removed);
        current_ = row;
        eof_ = bof_ = false;
        afterScroll();
        throw;
    }
    eof_ = bof_ = rows_.empty();
    afterScroll();
}

} // namespace krv3
