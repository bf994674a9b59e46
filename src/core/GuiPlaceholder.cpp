// Placeholder until the first window file lands.
