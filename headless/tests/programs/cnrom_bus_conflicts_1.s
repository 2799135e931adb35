; CNROM, NES 2.0 submapper 1.
NES2 = 1
SUBMAPPER = 1
.include "cnrom_bus_conflicts.inc"
