// The one unit of the targets that compile the shared precompiled headers; it holds no code.
