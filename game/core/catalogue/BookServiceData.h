#pragma once

#include <cstdint>
#include <vector>

#include "engine/assets/AssetRef.h"
#include "engine/assets/DataAsset.h"
#include "engine/core/Fields.h"
#include "game/core/units/UnitData.h"

namespace game {

enum class BookType : int32_t { None = 0, Important = 1, Safe = 2, Danger = 3 };

// A readable item. The title and description are keys of the word table, stored as their
// integer values.
struct BookItem {
    engine::AssetRef<UnitData> unit;
    int32_t title = 0;
    int32_t description = 0;
    BookType bookType = BookType::None;

    const UnitData* Unit() const { return unit.Get(); }
    BookType GetBookType() const { return bookType; }

    ENGINE_FIELDS(BookItem, unit, title, description, bookType)
};

class BookServiceData : public engine::DataAsset {
public:
    std::vector<BookItem> books;

    const std::vector<BookItem>& Books() const { return books; }

    ENGINE_FIELDS(BookServiceData, books)
};

}  // namespace game
