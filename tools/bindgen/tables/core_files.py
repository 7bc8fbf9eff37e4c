"""Files and search paths, images and the user settings (method notation as
in core_director.py).

"-> gone" marks a static function that destroys the class's singleton: the
userdata scripts hold of it are emptied, so that they answer nothing."""

GROUP = "files"

CLASSES = [
    {
        # Not reference counted: the singleton is pushed as a plain userdata.
        "lua": "cc.FileUtils", "native": "brim::FileUtils", "header": "platform/FileUtils.h",
        "methods": [
            ("addSearchPath", "str =false | str bool", "Adds a folder where files are looked for (first when true)."),
            ("addSearchResolutionsOrder", "str =false | str bool", "Adds a subfolder tried inside each search path."),
            ("destroyInstance", "static -> gone", "Drops the file finder and its caches."),
            ("fullPathForFilename", "str -> str", 'The full path of a file found on the search paths ("" when none).'),
            ("fullPathFromRelativeFile", "str str -> str", "The path of a file named relative to another file."),
            ("getInstance", "static -> obj:cc.FileUtils", "The file finder every load goes through."),
            ("getSearchPaths", "-> strvec", "The folders files are looked for in, in order."),
            ("getSearchResolutionsOrder", "-> strvec", "The subfolders tried inside each search path."),
            ("getStringFromFile", "str -> str", 'The text of a file ("" when it cannot be read).'),
            ("getValueMapFromFile", "str -> vmap", "The table a plist file holds."),
            ("getValueVectorFromFile", "str -> vvec", "The array a plist file holds."),
            ("getWritablePath", "-> str", "The folder the game may write to, ending in a slash."),
            ("isAbsolutePath", "str -> bool", "Whether the path is absolute."),
            ("isFileExist", "str -> bool", "Whether the file exists (looked for on the search paths)."),
            ("isPopupNotify", "-> bool", "Whether a missing file is reported."),
            ("loadFilenameLookup", "@loadFilenameLookupDictionaryFromFile str",
             "Reads a plist of file name replacements."),
            ("purgeCachedEntries", "", "Forgets the paths found so far, for files added or removed."),
            ("setFilenameLookupDictionary", "vmap", "Sets the file name replacements."),
            ("setPopupNotify", "bool", "Reports missing files or not."),
            ("setSearchPaths", "strvec", "Sets the folders files are looked for in, in order."),
            ("setSearchResolutionsOrder", "strvec", "Sets the subfolders tried inside each search path."),
            ("writeToFile", "vmap str -> bool", "Writes a table to a plist file; answers whether it did."),
        ],
    },
    {
        "lua": "cc.Image", "native": "brim::Image", "header": "platform/Image.h",
        "methods": [
            ("getBitPerPixel", "-> num",
             "The bits each pixel takes in the image's pixel format; 0 for a format no texture can take."),
            ("getFileType", "-> num",
             "The kind of file read: 0 JPEG, 1 PNG, 2 TIFF, 3 WebP, 4 PVR, 5 ETC, 6 S3TC, 7 ATITC, 8 TGA, "
             "10 unknown."),
            ("getHeight", "-> num", "The image's height in pixels."),
            ("getNumberOfMipmaps", "-> num", "How many mipmap levels the image holds (compressed files may hold "
                                              "several)."),
            ("getRenderFormat", "-> num", "The pixel format of the image's data, see {texture pixel formats}."),
            ("getWidth", "-> num", "The image's width in pixels."),
            ("hasAlpha", "-> bool", "Whether the image's pixel format has an alpha channel."),
            ("hasPremultipliedAlpha", "-> bool",
             "Whether the file says if its colours are premultiplied (false for PVR version 2 files)."),
            ("initWithImageFile", "str -> bool",
             "Reads and decodes the image file found through the search paths (PNG, JPEG, TIFF, WebP, PVR, PKM, "
             "DDS, KTX or TGA, also inside gzip, zlib or CCZ); false when it cannot."),
            ("isCompressed", "-> bool", "Whether the data is in a compressed texture format the GPU takes as it is."),
            ("isPremultipliedAlpha", "-> bool", "Whether the colours are premultiplied by their alpha."),
            ("new", "new", "Makes an empty image; initWithImageFile fills it."),
            # One argument saves without alpha.
            ("saveToFile", "str =true -> bool | str bool -> bool",
             'Writes the image as PNG (a name with ".png") or JPEG (".jpg"), without alpha unless the second '
             "argument is false; false when it cannot."),
        ],
    },
    {
        # Not reference counted; scripts get the object from the hand-written
        # additions. One-argument getters use the engine's own defaults.
        "lua": "cc.UserDefault", "native": "brim::UserDefault", "header": "platform/UserDefault.h",
        "methods": [
            ("destroyInstance", "static -> gone",
             "Drops the settings object; the next getInstance reads the file again."),
            ("flush", "", "Writes the settings to their file now."),
            ("getBoolForKey", "cstr bool -> bool | cstr -> bool",
             "The boolean under the key, or the default given (else false) when the key has none."),
            ("getDoubleForKey", "cstr double -> num | cstr -> num",
             "The number under the key, or the default given (else 0) when the key has none."),
            ("getFloatForKey", "cstr float -> num | cstr -> num",
             "The number under the key, or the default given (else 0) when the key has none."),
            ("getIntegerForKey", "cstr int -> num | cstr -> num",
             "The integer under the key, or the default given (else 0) when the key has none."),
            ("getStringForKey", "cstr str -> str | cstr -> str",
             'The string under the key, or the default given (else "") when the key has none.'),
            ("getXMLFilePath", "static -> str", "The path of the settings file."),
            ("isXMLFileExist", "static -> bool", "Whether the settings file exists."),
            ("setBoolForKey", "cstr bool", "Stores a boolean under the key."),
            ("setDoubleForKey", "cstr double", "Stores a number under the key."),
            ("setFloatForKey", "cstr float", "Stores a number under the key."),
            ("setIntegerForKey", "cstr int", "Stores an integer under the key."),
            ("setStringForKey", "cstr str", "Stores a string under the key."),
        ],
    },
]
