// Placeholder so that a unit with no sources yet still forms a library.
