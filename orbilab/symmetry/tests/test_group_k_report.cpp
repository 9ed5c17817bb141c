// Placeholder until the tests of this topic land here.
