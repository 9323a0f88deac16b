# screen kit
