#pragma once

// exiv2 wants its XMP parser set up once before threads use it, and its
// own warnings kept off the terminal.
class ExifSession {
public:
    static void initialise();
};
