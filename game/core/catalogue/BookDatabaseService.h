#pragma once

#include <memory>
#include <unordered_map>

#include "engine/di/Lifetime.h"
#include "game/core/catalogue/BookServiceData.h"
#include "game/core/units/UnitData.h"

namespace game {

// The book catalogue, by UnitData. Built once; an entry without unit data, or a second entry
// for one, is reported and skipped.
class BookDatabaseService {
public:
    using Inject = engine::di::Inject<BookServiceData>;

    explicit BookDatabaseService(std::shared_ptr<BookServiceData> data);

    bool HasBook(const UnitData* unitData) const { return unitData && _database.count(unitData) != 0; }
    // Throws engine::KeyNotFoundException when there is no entry.
    const BookItem& GetBook(const UnitData& unitData) const;

private:
    std::shared_ptr<BookServiceData> _data;
    std::unordered_map<const UnitData*, const BookItem*> _database;
};

}  // namespace game
