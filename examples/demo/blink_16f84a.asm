; The demonstration program of `make run`: toggles PORTB of a 16F84A, with a greeting in the
; data EEPROM, a configuration word and ID locations.
        list    p=16f84a
        include "p16f84a.inc"
        __config _XT_OSC & _WDT_OFF & _PWRTE_ON & _CP_OFF
        __idlocs 0x1234

        cblock  0x0C
        count
        endc

        org     0
start:  bsf     STATUS, RP0
        clrf    TRISB
        bcf     STATUS, RP0
loop:   comf    PORTB, f
        decfsz  count, f
        goto    $-1
        goto    loop

        org     0x2100
        de      "Burnwell", 0
        end
