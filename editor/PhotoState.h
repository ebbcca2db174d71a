#pragma once

#include <QImage>
#include <vector>

#include "list/PhotoList.h"
#include "photo/Lisko.h"

namespace lisko {

// A photo's settings and thumbnail at one moment, the photo named by its id on the list: what a
// step of the undo history puts back.
struct PhotoState {
    PhotoId photo = 0;
    TLiskoData settings;
    QImage thumbnail;

    bool operator==(const PhotoState&) const = default;
};

// The states of those photos now, in the order given; a photo no longer on the list has none.
std::vector<PhotoState> StatesOf(const PhotoList& photos, const std::vector<TLisko*>& which);

}  // namespace lisko
