// Placeholder until the module's procedures land here.
