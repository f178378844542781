/*
 * Sets up exiv2's XMP parser and mutes its logging once per process, even with concurrent callers.
 */
#include "pictures/ExifSession.h"

#include <exiv2/exiv2.hpp>
#include <mutex>

void ExifSession::initialise()
{
    static std::once_flag once;
    std::call_once(once, [] {
        Exiv2::XmpParser::initialize();
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
    });
}
