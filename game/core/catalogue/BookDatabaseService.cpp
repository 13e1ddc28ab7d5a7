/*
 * Indexes the books once, in the constructor, by the address of their unit data, so a lookup
 * matches the very same UnitData object. The map points into the book vector of the data asset:
 * _data keeps that vector alive, and it must not be resized after construction.
 */
#include "game/core/catalogue/BookDatabaseService.h"

#include <string>

#include "engine/core/Exceptions.h"
#include "engine/core/Log.h"

namespace game {

BookDatabaseService::BookDatabaseService(std::shared_ptr<BookServiceData> data) : _data(std::move(data)) {
    const auto& books = _data->Books();
    for (size_t i = 0; i < books.size(); ++i) {
        const BookItem& book = books[i];
        if (!book.Unit()) {
            engine::Log::Error("[BookDatabaseService] Book " + std::to_string(i) + " of '" +
                               _data->GetAddress() + "' has no unit data; the entry is skipped");
            continue;
        }
        // try_emplace keeps the earlier book; the logged index is the position in the asset, with
        // skipped entries counted.
        if (!_database.try_emplace(book.Unit(), &book).second)
            engine::Log::Error("[BookDatabaseService] The unit data '" + book.unit.address +
                               "' already has a book entry; entry " + std::to_string(i) + " is skipped");
    }
}

const BookItem& BookDatabaseService::GetBook(const UnitData& unitData) const {
    auto it = _database.find(&unitData);
    if (it == _database.end())
        throw engine::KeyNotFoundException("The unit data '" + unitData.TypeId() + "' has no book entry");
    return *it->second;
}

}  // namespace game
