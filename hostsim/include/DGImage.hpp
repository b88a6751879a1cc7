// DGImage.hpp: the dialog framework's images and icons. An icon is either one of the add-on's
// icon resources (kept with its resource id) or made from a picture (GX::Image::ToDGIcon).
#pragma once

#include "APIBase.hpp"
#include "hostsim/Picture.hpp"

#include <memory>

namespace DG {

// Copies share the pixels, which never change once the image exists.
class Image {
public:
    Image() = default;

    // The icon resource the image was made from; 0 for an image made from a picture.
    short GetResourceId() const { return resourceId; }
    bool IsEmpty() const { return picture == nullptr || picture->Empty(); }

    // Stand-in only: the pixels (an empty picture for an empty image). For tests and the
    // stand-in's own parts; the add-on never calls it.
    const hostsim::Picture& GetPicture() const;

protected:
    Image(short resourceId, std::shared_ptr<const hostsim::Picture> picture)
        : resourceId(resourceId), picture(std::move(picture)) {}
    void SetPicture(std::shared_ptr<const hostsim::Picture> newPicture) {
        picture = std::move(newPicture);
    }

private:
    short resourceId = 0;
    std::shared_ptr<const hostsim::Picture> picture;
};

class Icon : public Image {
public:
    Icon() = default; // empty
    // Icon resource `resId` of `module`, decoded from its picture file. A module other than
    // the add-on's is recorded as misuse; a missing resource or file gives an empty icon that
    // still answers `resId`.
    Icon(GSResModule module, short resId);

    // Stand-in only: an icon of the given pixels (what GX::Image::ToDGIcon makes).
    explicit Icon(std::shared_ptr<const hostsim::Picture> picture) : Image(0, std::move(picture)) {}
};

} // namespace DG
