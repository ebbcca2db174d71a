/*
 * Snapshots photos for the undo history: each one's list id, a copy of its settings and its
 * thumbnail.
 */
#include "editor/PhotoState.h"

namespace lisko {

std::vector<PhotoState> StatesOf(const PhotoList& photos, const std::vector<TLisko*>& which) {
    std::vector<PhotoState> states;
    for (const TLisko* photo : which) {
        // Photos no longer on the list are skipped, so the result can be shorter than which.
        if (const std::optional<int> index = photos.IndexOfPhoto(photo)) {
            states.push_back({photos.Entry(*index).id, *photo, photo->Thumbnail});
        }
    }
    return states;
}

}  // namespace lisko
