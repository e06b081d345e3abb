// placeholder until the main form lands
