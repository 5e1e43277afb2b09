#pragma once

#include "core/data/DbError.h"

namespace krv3 {

class Dataset;

// The record rules of one table, run by the dataset whichever window edits the row.
// A hook that must refuse throws Abort after telling the user why (or DbError).
class Rules {
  public:
    virtual ~Rules() = default;

    enum class PostErrorAction { Fail, Retry };

    virtual void onNewRecord(Dataset&) {}
    virtual void beforeInsert(Dataset&) {}
    virtual void beforePost(Dataset&) {}
    // A failed post; Retry after mending the record (e.g. a new number on a key collision).
    virtual PostErrorAction onPostError(Dataset&, const DbError&) { return PostErrorAction::Fail; }
    virtual void afterPost(Dataset&) {}
    virtual void beforeDelete(Dataset&) {}
    virtual void afterDelete(Dataset&) {}
    // Fills the dataset's calculated fields for the current record.
    virtual void calcFields(Dataset&) {}
};

} // namespace krv3
